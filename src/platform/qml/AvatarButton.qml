import QtQuick
import QtQuick.Controls
import Nestvale

// A round avatar that does something when tapped (a user's menu, a
// publisher's sheet): a Tab stop with a round ring, pressed by Enter and
// Space as by the mouse.
AbstractButton {
    id: button
    /// The picture's address, used unchanged; empty shows the icon.
    property string source
    property real iconSize: width / 2
    /// The name tests find the picture by.
    property string pictureObjectName

    focusPolicy: Qt.StrongFocus
    implicitWidth: Theme.avatarSize
    implicitHeight: implicitWidth
    padding: 0
    hoverEnabled: true

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    contentItem: Avatar {
        source: button.source
        iconSize: button.iconSize
        pictureObjectName: button.pictureObjectName
    }
    // Round, so that the window's keyboard ring is round too.
    background: Rectangle {
        radius: width / 2
        color: Theme.transparent
    }
}
