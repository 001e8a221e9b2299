import QtQuick
import Nestvale

// The detail page's video, at 16:9. It shows the cover with a play button;
// a tap hands the video to the full-screen player. The inline player item
// goes here once the player layer offers one.
Item {
    id: video
    objectName: "inlineVideo"
    /// The cover picture's address; empty: a plain dark box.
    property string coverUrl
    /// Whether there is a video address the player may open.
    property bool playable: false
    signal opened()

    implicitHeight: width * 9 / 16

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: Theme.inverseSurface
        clip: true
        NetworkImage {
            objectName: "videoCover"
            anchors.fill: parent
            visible: video.coverUrl.length > 0
            fillMode: Image.PreserveAspectFit
            source: video.coverUrl
        }
    }
    Item {
        objectName: "playButton"
        visible: video.playable
        anchors.centerIn: parent
        width: 72
        height: 72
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
            size: 60
            color: Theme.textOnPrimary
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: video.playable
        onClicked: video.opened()
    }
}
