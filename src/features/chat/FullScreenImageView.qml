import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// A picture over the whole window on black; drag to pan, wheel or pinch to
// zoom (down to half its size). Esc or the back arrow closes it.
Popup {
    id: view
    property string source
    property bool local: false

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    background: Rectangle { color: "black" }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, picture.width * picture.scale)
        contentHeight: Math.max(height, picture.height * picture.scale)
        clip: true
        NetworkImage {
            id: picture
            anchors.centerIn: parent
            width: flick.width
            height: flick.height
            source: view.opened ? view.source : ""
            chosenHere: view.local
            fillMode: Image.PreserveAspectFit
            scale: 1
        }
        PinchHandler {
            target: picture
            minimumScale: 0.5
            maximumScale: 5
        }
        WheelHandler {
            onWheel: (event) => {
                picture.scale = Math.max(0.5, Math.min(5, picture.scale * (event.angleDelta.y > 0 ? 1.1 : 0.9)))
            }
        }
    }

    ToolButton {
        objectName: "pictureBackButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.gapS
        contentItem: Icon { name: "arrow_back"; color: "white" }
        onClicked: view.close()
    }
}
