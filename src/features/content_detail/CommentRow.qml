import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// A top-level comment with the replies loaded for it, or the button that
// loads them.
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
    /// Set by the list that made the row.
    property ContentDetailController controller

    spacing: 0

    CommentEntry {
        Layout.fillWidth: true
        commentId: row.commentId
        name: row.name
        userId: row.userId
        avatarUrl: row.avatarUrl
        content: row.content
        timeText: row.timeText
        onClicked: row.controller.replyTo(row.commentId)
    }
    Repeater {
        model: row.replies
        delegate: CommentEntry {
            required property var modelData
            Layout.fillWidth: true
            Layout.leftMargin: 56
            commentId: modelData.commentId
            name: modelData.name
            userId: modelData.userId
            avatarUrl: modelData.avatarUrl
            content: modelData.content
            timeText: modelData.timeText
        }
        onItemAdded: (index, item) => {
            const entry = item as CommentEntry
            entry.clicked.connect(() => row.controller.replyTo(entry.commentId))
        }
    }
    Button {
        objectName: "viewReplies_" + row.commentId
        visible: row.replyCount > 0 && row.replies.length === 0
        Layout.leftMargin: 56
        flat: true
        text: I18n.fill(qsTr("view_replies"), { count: row.replyCount })
        onClicked: row.controller.fetchReplies(row.commentId)
    }
}
