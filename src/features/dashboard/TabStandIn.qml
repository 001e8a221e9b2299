import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// What a dashboard tab shows until its own page is there: its icon and title.
Item {
    id: standIn
    property string iconName
    property string titleKey

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.gapS
        Icon {
            name: standIn.iconName
            size: Theme.iconHuge
            color: Theme.greyLight
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: qsTr(standIn.titleKey)
            font.pixelSize: Theme.fontTitle
            color: Theme.grey
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
