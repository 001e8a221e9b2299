import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// A full-width action under the switcher's accounts: outlined in `tint`, or
// filled with it (the sign-out).
AbstractButton {
    id: button
    property string iconName
    property color tint: Theme.primary
    property bool filled: false

    implicitHeight: Theme.controlHeight
    hoverEnabled: true
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: button.filled ? (button.down ? Qt.darker(button.tint, 1.15) : button.tint)
                             : (button.down || button.hovered ? Theme.surfaceHover : Theme.surface)
        border.color: button.tint
        border.width: button.filled ? 0 : Theme.outlineWidth
    }
    // Spacers centre the icon and label (no ids in a deferred content item).
    contentItem: RowLayout {
        spacing: Theme.gapS
        Item { Layout.fillWidth: true }
        Icon {
            name: button.iconName
            size: Theme.iconM
            color: button.filled ? Theme.textOnPrimary : button.tint
        }
        Label {
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Medium
            color: button.filled ? Theme.textOnPrimary : button.tint
        }
        Item { Layout.fillWidth: true }
    }
}
