import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A button of the detail page's action row: an icon over its count.
AbstractButton {
    id: action
    property string iconName
    property string countText
    /// Liked or kept by the user: drawn in the primary colour, bold.
    property bool active: false

    Layout.fillWidth: true
    topPadding: Theme.gapXs
    bottomPadding: Theme.gapXs
    contentItem: Column {
        spacing: Theme.gapXxs
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: action.iconName
            size: Theme.iconSize
            color: action.active ? Theme.primary : Theme.grey
        }
        Label {
            objectName: "actionCount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: action.countText
            font.pixelSize: Theme.fontCaption
            font.bold: action.active
            color: action.active ? Theme.primary : Theme.grey
        }
    }
}
