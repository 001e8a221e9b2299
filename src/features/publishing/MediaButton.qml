import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// An outlined button with an icon and a grey hint under it; drawn grey
// while the other kind of media is chosen, tappable all the same.
ColumnLayout {
    id: control
    property string icon
    property string text
    property string hint
    property bool dimmed: false
    signal clicked()

    spacing: Theme.gapXxs

    Button {
        objectName: "button"
        Layout.fillWidth: true
        flat: true
        font.pixelSize: Theme.fontSmall
        contentItem: Row {
            spacing: Theme.gapXsPlus
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: control.icon
                size: Theme.iconM
                color: control.dimmed ? Theme.greyLight : Theme.primary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                color: control.dimmed ? Theme.greyLight : Theme.primary
                font.pixelSize: Theme.fontSmall
            }
        }
        background: Rectangle {
            radius: Theme.radiusSmall
            color: Theme.transparent
            border.color: control.dimmed ? Theme.disabledFill : Theme.primaryBorder
        }
        onClicked: control.clicked()
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: control.hint
        textFormat: Text.PlainText
        color: Theme.grey
        font.pixelSize: Theme.fontCaption
    }
}
