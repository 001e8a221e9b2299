import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One message: own ones at the right, the partner's at the left with the
// agent's name above when a customer-service agent sent it. Message text is
// a peer's and shows as plain text.
Item {
    id: bubble
    required property string uuid
    required property string content
    required property bool isMe
    required property bool isImage
    required property string pictureUrl
    required property string fullImageUrl
    required property bool localPicture
    required property string time
    required property string agentNickname
    required property string avatarUrl
    required property bool failed
    signal resendClicked(string uuid)
    /// The picture was tapped: the page shows it whole.
    signal pictureClicked(string url, bool local)

    objectName: "message_" + uuid
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.left: bubble.isMe ? undefined : parent.left
        anchors.right: bubble.isMe ? parent.right : undefined
        anchors.leftMargin: Theme.gapS
        anchors.rightMargin: Theme.gapS
        layoutDirection: bubble.isMe ? Qt.RightToLeft : Qt.LeftToRight
        spacing: Theme.gapS

        Avatar {
            Layout.alignment: Qt.AlignTop
            source: bubble.avatarUrl
        }

        ColumnLayout {
            spacing: Theme.gapXxs
            Label {
                objectName: "agentNickname"
                visible: !bubble.isMe && bubble.agentNickname.length > 0
                text: bubble.agentNickname
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontCaption
                font.bold: true
                color: Theme.grey
            }
            RowLayout {
                layoutDirection: bubble.isMe ? Qt.RightToLeft : Qt.LeftToRight
                Rectangle {
                    radius: Theme.radiusMedium
                    color: bubble.isMe ? Theme.infoTint : Theme.surfaceContainer
                    implicitWidth: Math.min(body.implicitWidth, bubble.width * 0.7) + 2 * Theme.gapM
                    implicitHeight: body.implicitHeight + 2 * Theme.gapS
                    ColumnLayout {
                        id: body
                        anchors.fill: parent
                        anchors.leftMargin: Theme.gapM
                        anchors.rightMargin: Theme.gapM
                        anchors.topMargin: Theme.gapS
                        anchors.bottomMargin: Theme.gapS
                        spacing: Theme.gapXs
                        Label {
                            objectName: "messageText"
                            visible: !bubble.isImage || bubble.pictureUrl.length === 0 || picture.broken
                            text: !bubble.isImage ? bubble.content
                                  : bubble.pictureUrl.length === 0 ? "[图片加载失败]"
                                  : bubble.localPicture ? "[本地图片加载失败]" : "[网络图片加载失败]"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.fontBody
                            Layout.maximumWidth: bubble.width * 0.7
                        }
                        NetworkImage {
                            id: picture
                            objectName: "messagePicture"
                            visible: bubble.isImage && bubble.pictureUrl.length > 0 && !broken
                            source: bubble.pictureUrl
                            chosenHere: bubble.localPicture
                            fillMode: Image.PreserveAspectFit
                            Layout.preferredWidth: Theme.chatPictureWidth
                            Layout.preferredHeight: implicitWidth > 0 ? Theme.chatPictureWidth * implicitHeight / implicitWidth : Theme.chatPictureWidth / 2
                            // Opens the whole picture by tap, Enter or Space.
                            TapDelegate {
                                objectName: "messagePictureTap"
                                anchors.fill: parent
                                enabled: bubble.fullImageUrl.length > 0
                                background: null
                                onClicked: bubble.pictureClicked(bubble.fullImageUrl, bubble.localPicture)
                            }
                        }
                        Label {
                            objectName: "messageTime"
                            text: bubble.time
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontCaption
                            color: Theme.grey
                            Layout.alignment: bubble.isMe ? Qt.AlignRight : Qt.AlignLeft
                        }
                    }
                }
                ToolButton {
                    objectName: "resendButton"
                    visible: bubble.failed
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("message_not_sent_resend")
                    contentItem: Icon { name: "error"; color: Theme.error }
                    onClicked: bubble.resendClicked(bubble.uuid)
                }
            }
        }
    }
}
