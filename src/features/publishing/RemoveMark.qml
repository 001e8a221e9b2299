import QtQuick
import Nestvale

// A small dark round mark with a white cross that removes what it sits on.
Rectangle {
    id: mark
    property real side: Theme.removeMarkSize
    signal clicked()

    width: side
    height: side
    radius: side / 2
    color: Theme.inverseSurface
    opacity: 0.85

    Icon {
        anchors.centerIn: parent
        name: "close"
        size: mark.side * 0.7
        color: Theme.textOnPrimary
    }
    TapHandler { onTapped: mark.clicked() }
}
