import QtQuick
import QtQuick.Controls
import Nestvale

// A button of the content card's management footer: an icon and its text in
// the button's colour, greyed while disabled.
AbstractButton {
    id: button
    property string iconName
    property color color: Theme.primary

    implicitHeight: Theme.iconSize + 2 * Theme.gapS
    implicitWidth: contentItem.implicitWidth + 2 * Theme.gapS
    FocusMark { shown: button.visualFocus }
    contentItem: Row {
        spacing: Theme.gapXs
        Icon {
            name: button.iconName
            color: button.enabled ? button.color : Theme.disabledFill
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.enabled ? button.color : Theme.disabledFill
        }
    }
}
