import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale

// One comment or reply: the author's avatar and name, the text, and how
// long ago it was written. Tapping it answers it.
AbstractButton {
    id: entry
    objectName: "comment_" + commentId
    property string commentId
    property string name
    property string userId
    property string avatarUrl
    property string content
    property string timeText

    topPadding: Theme.gapS
    bottomPadding: Theme.gapS
    background: Rectangle { color: entry.pressed ? Theme.surfaceHover : Theme.transparent }
    contentItem: RowLayout {
        spacing: Theme.gapM
        UserAvatar {
            Layout.alignment: Qt.AlignTop
            radius: 20
            userId: entry.userId
            nickname: entry.name
            avatarUrl: entry.avatarUrl
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "commentName"
                Layout.fillWidth: true
                text: entry.name
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                objectName: "commentText"
                Layout.fillWidth: true
                text: entry.content
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textMuted
            }
        }
        Label {
            Layout.alignment: Qt.AlignTop
            text: entry.timeText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontCaption
            color: Theme.grey
        }
    }
}
