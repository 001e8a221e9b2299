import QtQuick
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// A top-level comment with the replies loaded for it, each drawn as a
// comment, indented.
ColumnLayout {
    id: row
    required property string commentId
    required property string name
    required property string userId
    required property string avatarUrl
    required property string content
    required property string timeText
    required property int replyCount
    required property var replies
    /// The page's controller, handed over where the row is declared.
    required property FeedDetailController controller

    spacing: 0

    CommentEntry {
        Layout.fillWidth: true
        commentId: row.commentId
        name: row.name
        userId: row.userId
        avatarUrl: row.avatarUrl
        content: row.content
        timeText: row.timeText
        replyCount: row.replyCount
        repliesShown: row.replies.length > 0
        onTapped: row.controller.replyTo(row.commentId)
        onViewReplies: row.controller.fetchReplies(row.commentId)
    }
    Repeater {
        model: row.replies
        delegate: CommentEntry {
            required property var modelData
            Layout.fillWidth: true
            Layout.leftMargin: Theme.replyIndent
            commentId: modelData.commentId
            name: modelData.name
            userId: modelData.userId
            avatarUrl: modelData.avatarUrl
            content: modelData.content
            timeText: modelData.timeText
            replyCount: modelData.replyCount
        }
        onItemAdded: (index, item) => {
            const entry = item as CommentEntry
            entry.tapped.connect(() => row.controller.replyTo(entry.commentId))
            entry.viewReplies.connect(() => row.controller.fetchReplies(entry.commentId))
        }
    }
}
