import QtQuick
import QtQuick.Controls
import Nestvale

// What the kit's date and time pickers share: a centred modal card that
// takes the focus while open and gives it back to its opener when it
// closes; closing without a pick emits `dismissed`.
Popup {
    id: picker
    /// Where the focus goes back when the picker closes (its opener).
    property Item opener
    /// The keyboard's place shows from the start (set before opening when a
    /// key opened the picker); any key used in it shows it too.
    property bool byKeys: false
    /// Set by the picker's own pick before it closes.
    property bool _picked: false
    signal dismissed()

    /// Whether another popup (the next picker, a dialog) took the focus.
    function focusTakenByAnother() {
        const shown = Overlay.overlay ? Overlay.overlay.children : []
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].visible && shown[i].activeFocus)
                return true
        }
        return false
    }
    /// The focus reason for a control the picker focuses: by a key or not.
    function focusReason() { return byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason }

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    padding: Theme.gapM
    width: Theme.pickerDialogWidth
    onAboutToShow: _picked = false
    onClosed: {
        if (opener && !focusTakenByAnother()) {
            opener.forceActiveFocus(focusReason())
            // Focus that came back by itself came without its ring.
            if (byKeys && "focusReason" in opener)
                opener.focusReason = Qt.TabFocusReason
        }
        byKeys = false
        if (!_picked)
            dismissed()
    }
    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.surface
    }
}
