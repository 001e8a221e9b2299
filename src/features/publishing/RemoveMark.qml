import QtQuick
import Nestvale

// A small dark round mark with a white cross that removes what it sits on,
// by tap, Enter or Space.
TapDelegate {
    id: mark
    property real side: Theme.removeMarkSize

    width: side
    height: side
    padding: 0
    hoverEnabled: false
    background: Rectangle {
        radius: mark.side / 2
        color: Theme.inverseSurface
        opacity: 0.85
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: mark.side * 0.7
            color: Theme.textOnPrimary
        }
    }
}
