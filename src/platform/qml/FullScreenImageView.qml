import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// A picture over the whole window on black: drag to pan, wheel or pinch to
// zoom (by default from half its size to five times). A tap on it, the back arrow or
// Escape closes it. One viewer serves a whole page: show() it with the
// picture to see.
Popup {
    id: viewer
    objectName: "fullScreenImageView"
    /// The picture's address.
    property string source
    /// The picture was chosen on this device (a local file may be shown).
    property bool local: false
    /// False for personal pictures: kept in no cache (see NetworkImage).
    property bool cacheable: true
    /// How far the picture zooms out and in.
    property real minimumScale: 0.5
    property real maximumScale: 5
    property color backdrop: Theme.mediaBackdrop

    function show(address, chosenHere) {
        source = address
        local = chosenHere === true
        picture.scale = 1
        open()
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    background: Rectangle { color: viewer.backdrop }
    onClosed: source = ""

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, picture.width * picture.scale)
        contentHeight: Math.max(height, picture.height * picture.scale)
        clip: true
        // Under the picture: a tap closes; a drag goes to the flickable.
        MouseArea {
            objectName: "viewerArea"
            width: flick.contentWidth
            height: flick.contentHeight
            onClicked: viewer.close()
        }
        NetworkImage {
            id: picture
            objectName: "viewerPicture"
            anchors.centerIn: parent
            width: flick.width
            height: flick.height
            source: viewer.source
            chosenHere: viewer.local
            cacheable: viewer.cacheable
            fillMode: Image.PreserveAspectFit
        }
        PinchHandler {
            target: picture
            minimumScale: viewer.minimumScale
            maximumScale: viewer.maximumScale
        }
        WheelHandler {
            onWheel: (event) => {
                picture.scale = Math.max(viewer.minimumScale, Math.min(viewer.maximumScale,
                                         picture.scale * (event.angleDelta.y > 0 ? 1.1 : 0.9)))
            }
        }
    }

    ToolButton {
        id: backButton
        objectName: "pictureBackButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.gapS
        contentItem: Icon { name: "arrow_back"; color: Theme.onMedia }
        onClicked: viewer.close()
        FocusMark {
            radius: height / 2
            border.color: Theme.onMedia
            shown: backButton.visualFocus
        }
    }
}
