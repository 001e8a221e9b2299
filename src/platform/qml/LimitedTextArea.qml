import QtQuick
import QtQuick.Controls
import Nestvale

// The kit's multi-line field. It holds at most `maximumLength` characters,
// typed, pasted or set, so what it shows is what its page keeps and sends.
// Input past the limit is dropped where it went in; text set from outside
// keeps its start. Its text keeps the kit's field padding from its sides, so
// a boxed background a page gives it and the keyboard's ring stay clear of it.
TextArea {
    id: area
    /// Negative: no limit.
    property int maximumLength: -1

    textFormat: TextEdit.PlainText
    leftPadding: Theme.fieldPadding
    rightPadding: Theme.fieldPadding

    // Inside the field, as a text field's: a scrolling body around it would
    // cut a ring outside, and the ring keeps off the text by the padding.
    FocusMark {
        anchors.margins: 0
        shown: area.activeFocus && (area.focusReason === Qt.TabFocusReason
                                    || area.focusReason === Qt.BacktabFocusReason)
    }

    onTextChanged: {
        if (maximumLength < 0 || length <= maximumLength) return
        const excess = length - maximumLength
        if (cursorPosition >= excess)
            remove(cursorPosition - excess, cursorPosition)
        else
            remove(maximumLength, length)
    }
}
