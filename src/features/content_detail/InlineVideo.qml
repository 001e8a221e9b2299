import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nestvale
import Nestvale.Core

// The detail page's video: a light grey 16:9 box with a spinner until the
// player has something to show, then the player's picture at the video's
// own aspect, rounded, with a play mark. A tap anywhere hands the video to
// the full-screen player.
Item {
    id: video
    objectName: "inlineVideo"
    /// The page's player; null while there is none.
    property MediaPlayer player: null
    /// The player reported that it is not buffering.
    property bool ready: false
    /// The video's width over its height.
    property real aspectRatio: 16 / 9
    signal opened()

    implicitHeight: width / (video.ready && video.aspectRatio > 0 ? video.aspectRatio : 16 / 9)

    // In the scene from the start and covered while loading: the player
    // loads only once a visible view has drawn its first frame.
    VideoView {
        objectName: "inlineVideoView"
        anchors.fill: parent
        player: video.player
    }
    Rectangle {
        objectName: "inlineVideoLoading"
        anchors.fill: parent
        visible: !video.ready
        // Square: the corners below round it with the picture under it.
        color: Theme.surfaceContainer
        BusyIndicator {
            objectName: "inlineVideoSpinner"
            anchors.centerIn: parent
            running: parent.visible
        }
    }
    // Rounded corners: Qt Quick 6.4 has no mask effect, so the page's own
    // background is drawn over the corners of the picture (and of the view
    // that lies under the loading box).
    Canvas {
        objectName: "inlineVideoCorners"
        anchors.fill: parent
        readonly property color background: video.Material.background
        onBackgroundChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = background
            ctx.fillRule = Qt.OddEvenFill
            ctx.beginPath()
            ctx.rect(0, 0, width, height)
            ctx.roundedRect(0, 0, width, height, Theme.radiusSmall, Theme.radiusSmall)
            ctx.fill()
        }
    }
    Item {
        objectName: "playButton"
        visible: video.ready
        anchors.centerIn: parent
        width: Theme.playMarkLarge
        height: Theme.playMarkLarge
        // A half-transparent dark disc under a white play mark.
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.inverseSurface
            opacity: 0.5
        }
        Icon {
            anchors.centerIn: parent
            name: "play_arrow"
            size: Theme.playIconLarge
            color: Theme.textOnPrimary
        }
    }
    MouseArea {
        objectName: "inlineVideoTap"
        anchors.fill: parent
        onClicked: video.opened()
    }
}
