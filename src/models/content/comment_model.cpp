/*
 * Parses comments together with the comment each one answers, and copies and compares them. The
 * answered comment is held through a shared pointer to const, so copies of a model share it and
 * equality has to look behind the pointer. Loaded replies do not come from the JSON; copyWith()
 * attaches them.
 */
#include "comment_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

CommentModel CommentModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("CommentModel"));
    CommentModel c;
    c.id = r.requiredInt(QStringLiteral("id"));
    c.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    c.updateTime = r.requiredDateTime(QStringLiteral("updateTime"));
    c.contentId = r.requiredInt(QStringLiteral("contentId"));
    c.contentType = r.requiredString(QStringLiteral("contentType"));
    c.rootCommentId = r.optInt(QStringLiteral("rootCommentId"));
    c.repliedCommentId = r.optInt(QStringLiteral("repliedCommentId"));
    c.pubId = PubId::fromJson(r.requiredObject(QStringLiteral("pubId")));
    c.content = r.requiredString(QStringLiteral("content"));
    c.likeCount = r.requiredInt(QStringLiteral("likeCount"));
    c.replyCount = r.optInt(QStringLiteral("replyCount"));
    // The recursion ends at a comment that embeds no other; its pointer stays null. An invalid
    // comment further down fails the whole parse.
    if (const auto replied = r.optObject(QStringLiteral("repliedComment")))
        c.repliedComment = std::make_shared<const CommentModel>(fromJson(*replied));
    c.blocked = r.requiredBool(QStringLiteral("blocked"));
    c.deleted = r.requiredBool(QStringLiteral("deleted"));
    c.isRoot = r.requiredBool(QStringLiteral("isRoot"));
    return c;
}

CommentModel CommentModel::copyWith(QList<CommentModel> newReplies) const
{
    CommentModel copy = *this;
    // Replaces the whole list, so a caller adding more replies must pass the old ones too.
    copy.replies = std::move(newReplies);
    return copy;
}

bool CommentModel::operator==(const CommentModel& other) const
{
    // Equal pointers, two nulls included, settle it without a deep walk. Otherwise both must be
    // set and equal by value: two parses of the same JSON hold different pointers but still match.
    const bool sameReplied =
        repliedComment == other.repliedComment ||
        (repliedComment && other.repliedComment && *repliedComment == *other.repliedComment);
    // Listed by hand, so a new field must be added here too, or a change in it goes unnoticed.
    return sameReplied && id == other.id && createTime == other.createTime &&
           updateTime == other.updateTime && contentId == other.contentId &&
           contentType == other.contentType && rootCommentId == other.rootCommentId &&
           repliedCommentId == other.repliedCommentId && pubId == other.pubId && content == other.content &&
           likeCount == other.likeCount && replyCount == other.replyCount && blocked == other.blocked &&
           deleted == other.deleted && isRoot == other.isRoot && replies == other.replies;
}

} // namespace nestvale
