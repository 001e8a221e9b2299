import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// One comment or reply: the author's avatar and name, the text, and how
// long ago it was written; tapping it answers it. Under it, while its
// replies are not on view, the button that loads them.
ColumnLayout {
    id: entry
    property string commentId
    property string name
    property string userId
    property string avatarUrl
    property string content
    property string timeText
    property int replyCount
    /// The replies are on view already: no button for them.
    property bool repliesShown: false

    signal tapped()
    signal viewReplies()

    spacing: 0

    AbstractButton {
        id: tapArea
        objectName: "comment_" + entry.commentId
        Layout.fillWidth: true
        topPadding: Theme.gapS
        bottomPadding: Theme.gapS
        background: Rectangle { color: tapArea.pressed ? Theme.surfaceHover : Theme.transparent }
        contentItem: RowLayout {
            spacing: Theme.gapM
            UserAvatar {
                Layout.alignment: Qt.AlignTop
                radius: Theme.avatarSize / 2
                userId: entry.userId
                nickname: entry.name
                avatarUrl: entry.avatarUrl
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapXxs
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
        onClicked: entry.tapped()
    }
    Button {
        objectName: "viewReplies_" + entry.commentId
        visible: entry.replyCount > 0 && !entry.repliesShown
        Layout.leftMargin: Theme.replyIndent
        flat: true
        font.capitalization: Font.MixedCase
        text: I18n.fill(qsTr("view_replies"), { count: entry.replyCount })
        onClicked: entry.viewReplies()
    }
}
