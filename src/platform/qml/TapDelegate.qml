import QtQuick
import QtQuick.Controls

// A row, card or tile that opens something, for the keyboard as for the
// mouse: Tab stops on it in reading order, Enter, Return and Space press
// it (Enter through the window's keyboard layer, which presses whichever
// button has the focus: a button inside the row takes its own). The window
// draws the focus ring on it and scrolls it into view.
ItemDelegate {
    focusPolicy: Qt.StrongFocus
}
