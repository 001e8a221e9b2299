import QtQuick
import QtQuick.Controls
import Nestvale

// A multi-line field that holds at most `maximumLength` characters, typed,
// pasted or set, so what it shows is what its page keeps and sends. Input
// past the limit is dropped where it went in; text set from outside keeps
// its start.
TextArea {
    id: area
    /// Negative: no limit.
    property int maximumLength: -1

    textFormat: TextEdit.PlainText

    FocusMark {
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
