import QtQuick
import QtQuick.Controls

// A page whose first job is typing: `firstField` has the keyboard when the
// page first opens, and not again on coming back to it, so that a return
// from a page above keeps the control that had the focus.
Page {
    id: page
    property Item firstField
    property bool firstOpening: true

    StackView.onActivated: {
        if (page.firstOpening && page.firstField) {
            page.firstOpening = false
            page.firstField.forceActiveFocus()
        }
    }
}
