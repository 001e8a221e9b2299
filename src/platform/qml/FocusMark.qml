import QtQuick
import Nestvale

// The keyboard's place: a ring just outside the item it fills (a control or
// its background), shown while that control has the focus from the keyboard.
Rectangle {
    /// Give it the control's `visualFocus` (a text field: focus by Tab).
    property bool shown: false

    objectName: "focusMark"
    anchors.fill: parent
    anchors.margins: -Theme.focusMarkGap
    radius: Theme.radiusSmall
    color: Theme.transparent
    border.width: Theme.focusMarkWidth
    border.color: Theme.brandInk
    visible: shown
}
