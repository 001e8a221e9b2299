import QtQuick
import QtQuick.Controls
import Nestvale

// The picked video as a 16:9 box: its still, or a grey box with a camera
// icon and the file's name; a play mark in the middle and a remove mark.
Item {
    id: box
    /// The still's file address; empty without one.
    property string thumbnail
    property string videoName
    signal removeClicked()

    implicitHeight: Math.round(width * 9 / 16)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: Theme.disabledFill
        clip: true

        Image {
            objectName: "videoThumbnailImage"
            anchors.fill: parent
            visible: box.thumbnail !== ""
            source: box.thumbnail
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.gapXl
            visible: box.thumbnail === ""
            spacing: Theme.gapS
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "videocam"
                size: Theme.iconXxl
                color: Theme.grey
            }
            Label {
                objectName: "videoPlaceholderName"
                width: parent.width
                text: box.videoName
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.textMuted
                font.pixelSize: Theme.fontSmall
            }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: Theme.playMarkSize
        height: Theme.playMarkSize
        radius: width / 2
        color: Theme.inverseSurface
        opacity: 0.7
        Icon {
            anchors.centerIn: parent
            name: "play_arrow"
            size: Theme.iconXl
            color: Theme.textOnPrimary
        }
    }
    RemoveMark {
        objectName: "removeVideo"
        side: Theme.removeMarkLarge
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.gapXsPlus
        onClicked: box.removeClicked()
    }
}
