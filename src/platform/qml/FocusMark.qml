import QtQuick
import Nestvale

// The keyboard's place: a ring just outside the item it fills (a control or
// its background), shown while that control has the focus from the keyboard.
// A dark line with a light one inside it, so that it stands out from the
// hover fill and from any colour, dark or light, beside it. A text field
// draws it just inside its own edges (`anchors.margins: 0`), clear of its
// text by the field's padding and of the label above it.
Rectangle {
    id: mark
    /// Give it the control's `visualFocus` (a text field: focus by Tab).
    property bool shown: false

    objectName: "focusMark"
    anchors.fill: parent
    anchors.margins: -Theme.focusMarkGap
    radius: Theme.radiusSmall
    color: Theme.transparent
    border.width: Theme.focusMarkWidth
    border.color: Theme.focusRing
    visible: shown

    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.focusMarkWidth
        radius: Math.max(0, mark.radius - Theme.focusMarkWidth)
        color: Theme.transparent
        border.width: Theme.focusHaloWidth
        border.color: Theme.focusHalo
    }
}
