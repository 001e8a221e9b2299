import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nestvale
import Nestvale.Core

// One video over the whole window. A tap on the picture closes the page;
// the bottom strip and the close button keep their own taps.
Page {
    id: root
    required property VideoPlayerController controller
    objectName: "videoPlayerScreen"
    background: Rectangle { color: "black" }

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
        color: "black"
        visible: !root.controller.isReady

        BusyIndicator {
            objectName: "loadingSpinner"
            anchors.centerIn: parent
            running: parent.visible
            Material.accent: "white"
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
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 178 / 255) }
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
                    size: 30
                    color: "white"
                }
                onClicked: root.controller.togglePlayPause()
            }

            Slider {
                id: slider
                objectName: "positionSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: controls.width - playButton.width - timeLabel.width - 2 * controls.spacing
                from: 0
                to: root.controller.sliderMaximum
                stepSize: 1
                value: root.controller.sliderValue
                onMoved: root.controller.seekToSliderValue(value)
                background: Rectangle {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: slider.availableWidth
                    height: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 128 / 255)
                    Rectangle {
                        width: slider.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: "white"
                    }
                }
                handle: Rectangle {
                    x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: 14
                    height: 14
                    radius: 7
                    color: "white"
                }
            }

            Label {
                id: timeLabel
                objectName: "timeText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.controller.timeText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontBody
            }
        }
    }

    ToolButton {
        objectName: "closeButton"
        x: 16
        y: 40
        contentItem: Icon { name: "close"; size: 30; color: "white" }
        ToolTip.visible: hovered
        ToolTip.text: qsTr("close")
        onClicked: Router.back()
    }
}
