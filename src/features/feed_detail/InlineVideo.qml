import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

// The detail page's video: a light grey 16:9 box with a spinner until the
// player has something to show, then the player's picture at the video's
// own aspect, with rounded corners and a play mark. A tap anywhere hands the video to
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

    // The picture and the loading box, rounded together. The software
    // renderer draws no effect, so there the corners stay square.
    Item {
        objectName: "inlineVideoPicture"
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
        layer.effect: layer.enabled ? Masks.roundedCorners() : null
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
            color: Theme.surfaceContainer
            BusyIndicator {
                objectName: "inlineVideoSpinner"
                anchors.centerIn: parent
                running: parent.visible
            }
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
    // The whole box opens the player, by tap, Enter or Space.
    TapDelegate {
        objectName: "inlineVideoTap"
        anchors.fill: parent
        background: null
        onClicked: video.opened()
    }
}
