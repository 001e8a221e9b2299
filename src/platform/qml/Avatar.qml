import QtQuick
import Nestvale

// A round avatar: the picture at `source` filling a light grey disc, an icon
// standing in while there is no address, and the bare disc when the picture
// cannot be shown.
Rectangle {
    id: avatar
    /// The picture's address, used unchanged; empty shows the icon.
    property string source
    /// The source is a file the user just chose on this machine.
    property bool chosenHere: false
    property string iconName: "person"
    property real iconSize: width / 2
    property color iconColor: Theme.grey
    /// The icon rather than the bare disc when the picture cannot be shown.
    property bool iconWhenBroken: false
    /// Names the tests find the picture and the icon by.
    property string pictureObjectName
    property string iconObjectName
    /// There is an address, but no picture can be shown from it.
    readonly property bool broken: source.length > 0 && picture.broken

    implicitWidth: Theme.avatarSize
    implicitHeight: implicitWidth
    radius: Math.min(width, height) / 2
    color: Theme.surfaceContainer

    NetworkImage {
        id: picture
        objectName: avatar.pictureObjectName
        anchors.fill: parent
        // Decoded at the disc's size: an avatar is often a full-size photo.
        sourceSize.width: avatar.width
        sourceSize.height: avatar.height
        round: true
        chosenHere: avatar.chosenHere
        source: avatar.source
        visible: avatar.source.length > 0 && !avatar.broken
    }
    Icon {
        objectName: avatar.iconObjectName
        anchors.centerIn: parent
        name: avatar.iconName
        size: avatar.iconSize
        color: avatar.iconColor
        visible: avatar.source.length === 0 || (avatar.iconWhenBroken && avatar.broken)
    }
}
