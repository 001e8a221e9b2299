import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import Nestvale
import Nestvale.Core

// One video over the whole window. A tap on the picture closes the page;
// the bottom strip and the close button keep their own taps. Keys: Space
// plays or pauses, F toggles full screen, M mutes, Escape leaves full
// screen and then the page.
Page {
    id: root
    required property VideoPlayerController controller
    objectName: "videoPlayerScreen"
    /// The picture spans the whole window, however wide.
    readonly property bool fullWindow: true
    background: Rectangle { color: Theme.mediaBackdrop }
    focus: true

    readonly property bool fullScreen: Window.visibility === Window.FullScreen
    // What the window was before full screen, to go back to it.
    property int windowedVisibility: Window.Windowed

    function toggleFullScreen() {
        const window = Window.window
        if (!window) return
        if (fullScreen) {
            window.visibility = windowedVisibility
        } else {
            windowedVisibility = window.visibility
            window.visibility = Window.FullScreen
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space) {
            controller.togglePlayPause()
        } else if (event.key === Qt.Key_F) {
            toggleFullScreen()
        } else if (event.key === Qt.Key_M) {
            controller.toggleMute()
        } else if (event.key === Qt.Key_Escape) {
            if (fullScreen) toggleFullScreen()
            else Router.back()
        } else {
            return
        }
        event.accepted = true
    }
    // Leaving the page leaves full screen too (while it is still in the window).
    StackView.onDeactivating: if (fullScreen) toggleFullScreen()

    // Stays in the scene while loading: the player decodes only once the
    // view has made its render context. The black cover hides it till ready.
    VideoView {
        objectName: "videoView"
        anchors.fill: parent
        player: root.controller.player
    }

    Rectangle {
        objectName: "loadingCover"
        anchors.fill: parent
        color: Theme.mediaBackdrop
        visible: !root.controller.isReady

        BusyIndicator {
            objectName: "loadingSpinner"
            anchors.centerIn: parent
            running: parent.visible
            Material.accent: Theme.onMedia
        }
    }

    MouseArea {
        objectName: "closeTapLayer"
        anchors.fill: parent
        onClicked: Router.back()
    }

    Rectangle {
        objectName: "controlStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: controls.implicitHeight + 2 * Theme.gapS
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.transparent }
            GradientStop { position: 1.0; color: Theme.mediaShade }
        }

        // Taps on the strip stay on it.
        MouseArea { anchors.fill: parent }

        Row {
            id: controls
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.gapS
            spacing: Theme.gapS

            ToolButton {
                id: playButton
                objectName: "playPauseButton"
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Icon {
                    name: root.controller.isPlaying ? "pause" : "play_arrow"
                    size: Theme.iconXl
                    color: Theme.onMedia
                }
                onClicked: root.controller.togglePlayPause()
            }

            MediaSlider {
                id: slider
                objectName: "positionSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: controls.width - playButton.width - timeLabel.width - muteButton.width
                       - fullScreenButton.width - 4 * controls.spacing
                       - (volumeSlider.visible ? volumeSlider.width + controls.spacing : 0)
                from: 0
                to: root.controller.sliderMaximum
                stepSize: 1
                value: root.controller.sliderValue
                onMoved: root.controller.seekToSliderValue(value)
            }

            Label {
                id: timeLabel
                objectName: "timeText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller.timeText
                textFormat: Text.PlainText
                color: Theme.onMedia
                font.pixelSize: Theme.fontBody
            }

            ToolButton {
                id: muteButton
                objectName: "muteButton"
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Icon {
                    name: root.controller.muted || root.controller.volume === 0 ? "volume_off" : "volume_up"
                    size: Theme.iconL
                    color: Theme.onMedia
                }
                ToolTip.visible: hovered
                ToolTip.text: root.controller.muted ? qsTr("unmute") : qsTr("mute")
                onClicked: root.controller.toggleMute()
            }

            MediaSlider {
                id: volumeSlider
                objectName: "volumeSlider"
                anchors.verticalCenter: parent.verticalCenter
                // A narrow window keeps the room for the position; the mute button stays.
                visible: root.width >= 560
                width: Theme.volumeSliderWidth
                trackHeight: Theme.sliderTrackThin
                from: 0
                to: 100
                stepSize: 1
                value: root.controller.muted ? 0 : root.controller.volume
                onMoved: root.controller.setVolume(value)
                Accessible.name: qsTr("volume")
            }

            ToolButton {
                id: fullScreenButton
                objectName: "fullScreenButton"
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Icon {
                    name: root.fullScreen ? "fullscreen_exit" : "fullscreen"
                    size: Theme.iconL
                    color: Theme.onMedia
                }
                ToolTip.visible: hovered
                ToolTip.text: root.fullScreen ? qsTr("exit_full_screen") : qsTr("full_screen")
                onClicked: root.toggleFullScreen()
            }
        }
    }

    ToolButton {
        objectName: "closeButton"
        x: Theme.gapL
        y: 2 * Theme.gapLPlus
        contentItem: Icon { name: "close"; size: Theme.iconXl; color: Theme.onMedia }
        ToolTip.visible: hovered
        ToolTip.text: qsTr("close")
        onClicked: Router.back()
    }
}
