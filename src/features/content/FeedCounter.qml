import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A counter of the content card's footer: an icon and its number.
AbstractButton {
    id: counter
    property string iconName
    property int count
    /// Liked or kept by the user: drawn in the primary colour, bold.
    property bool active: false

    Layout.fillWidth: true
    implicitHeight: Theme.chipHeight
    FocusMark { shown: counter.visualFocus }
    contentItem: Row {
        spacing: Theme.gapXs
        Icon {
            name: counter.iconName
            size: Theme.iconM
            color: counter.active ? Theme.primary : Theme.grey
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: String(counter.count)
            font.bold: counter.active
            color: counter.active ? Theme.primary : Theme.grey
        }
    }
}
