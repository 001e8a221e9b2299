#pragma once

#include "models/content/pub_id.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace nestvale {

/// One comment on a content item, or a reply in a comment's thread.
struct CommentModel
{
    qint64 id = 0;
    QDateTime createTime;
    QDateTime updateTime;
    qint64 contentId = 0;
    QString contentType;
    /// Set on replies: the thread's top-level comment.
    std::optional<qint64> rootCommentId;
    /// Set on replies: the comment answered.
    std::optional<qint64> repliedCommentId;
    PubId pubId;
    QString content;
    qint64 likeCount = 0;
    std::optional<qint64> replyCount;
    /// The comment answered, as the server embeds it (null when none).
    std::shared_ptr<const CommentModel> repliedComment;
    bool blocked = false;
    bool deleted = false;
    /// True for a top-level comment.
    bool isRoot = false;
    /// The replies the detail page has loaded; never read from JSON.
    QList<CommentModel> replies;

    /// Every field but the optional ones is required; `repliedComment` is
    /// read by the same rules, to any depth.
    static CommentModel fromJson(const QJsonValue& json);

    /// A copy with these replies; every other field stays.
    CommentModel copyWith(QList<CommentModel> newReplies) const;

    /// Compares the embedded comment by value.
    bool operator==(const CommentModel& other) const;
};

} // namespace nestvale
