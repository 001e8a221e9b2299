import QtQuick
import QtQuick.Controls
import QtMultimedia
import Nestvale
import Nestvale.Core

// The code scanner: the camera's picture fills the page under a green
// aiming frame (codes are read anywhere in the picture); the page closes
// with the first code's text.
Page {
    id: root
    objectName: "scannerScreen"
    required property ScannerController controller
    /// The picture spans the whole window, however wide.
    readonly property bool fullWindow: true
    readonly property CameraScanner scanner: controller.scannerController
    title: "扫描核销码"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "torchButton"
            Accessible.name: root.scanner.torchOn ? "flash_on" : "flash_off"
            onClicked: root.scanner.toggleTorch()
            contentItem: Icon {
                objectName: "torchIcon"
                name: root.scanner.torchOn ? "flash_on" : "flash_off"
                color: root.scanner.torchOn ? Theme.highlightBorder : Theme.grey
            }
        }
    }

    background: Rectangle {
        color: Theme.mediaBackdrop
    }

    VideoOutput {
        id: preview
        objectName: "cameraPreview"
        anchors.fill: parent
        visible: root.scanner.available
        fillMode: VideoOutput.PreserveAspectCrop
        Component.onCompleted: {
            root.scanner.setPreview(preview.videoSink)
            root.scanner.start()
        }
    }

    Label {
        objectName: "noCameraText"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.pageMargin
        visible: !root.scanner.available
        text: qsTr("no_camera_found")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.onMedia
        font.pixelSize: Theme.fontBody
    }

    Rectangle {
        objectName: "aimingFrame"
        anchors.centerIn: parent
        visible: root.scanner.available
        width: Math.min(parent.width, parent.height) * 0.65
        height: width
        color: Theme.transparent
        border.color: Theme.success
        border.width: Theme.aimingFrameWidth
        radius: Theme.radiusSmall
    }
}
