import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One conversation: avatar, name, the preview of the last message and the
// unread badge. Every text here comes from a peer and shows as plain text.
TapDelegate {
    id: row
    required property string chatTargetId
    required property string nickname
    required property string avatarUri
    required property string preview
    required property string previewKind
    required property int unreadCount

    objectName: "conversation_" + chatTargetId
    implicitHeight: Theme.rowHeightTall
    hoverEnabled: true

    background: Rectangle {
        radius: Theme.radiusSmall
        color: row.down || row.hovered ? Theme.surfaceContainer : Theme.surface
        border.color: Theme.cardBorder
    }

    contentItem: RowLayout {
        spacing: Theme.gapM
        Avatar {
            implicitWidth: Theme.avatarMedium
            source: row.avatarUri
            pictureObjectName: "conversationAvatarPicture"
            iconObjectName: "conversationAvatarIcon"
        }
        ColumnLayout {
            spacing: Theme.gapXxs
            Layout.fillWidth: true
            Label {
                objectName: "conversationTitle"
                text: row.nickname.length > 0 ? row.nickname : qsTr("unknown_user")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBody
                color: Theme.textStrong
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
            RowLayout {
                objectName: "conversationPicturePreview"
                visible: row.previewKind === "picture"
                spacing: Theme.gapXs
                Icon {
                    name: "photo"
                    size: Theme.iconXs
                    color: Theme.grey
                }
                Label {
                    text: qsTr("image")
                    textFormat: Text.PlainText
                    color: Theme.grey
                    font.pixelSize: Theme.fontSmall
                }
            }
            Label {
                objectName: "conversationPreview"
                visible: row.previewKind !== "picture"
                text: row.previewKind === "none" ? qsTr("no_messages") : row.preview
                textFormat: Text.PlainText
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Label.ElideRight
                color: Theme.grey
                font.pixelSize: Theme.fontSmall
                Layout.fillWidth: true
            }
        }
        Rectangle {
            objectName: "unreadBadge"
            visible: row.unreadCount > 0
            radius: height / 2
            color: Theme.error
            implicitWidth: Math.max(Theme.unreadBadgeHeight, String(row.unreadCount).length * 8 + Theme.gapSPlus)
            implicitHeight: Theme.unreadBadgeHeight
            Label {
                objectName: "unreadBadgeText"
                anchors.centerIn: parent
                text: String(row.unreadCount)
                textFormat: Text.PlainText
                color: Theme.textOnPrimary
                font.pixelSize: Theme.fontSmall
            }
        }
    }
}
