import QtQuick
import QtQuick.Controls

// A row, card or tile that opens something, for the keyboard as for the
// mouse: Tab stops on it in reading order, Enter, Return and Space press
// it. The window draws the focus ring on it and scrolls it into view.
ItemDelegate {
    id: control
    focusPolicy: Qt.StrongFocus
    // Overlays lie outside the pages, whose Enter the window handles.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
}
