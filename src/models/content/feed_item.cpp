#include "feed_item.h"

#include "models/support/json_reader.h"

namespace nestvale {

namespace {

// The server sends it as a number or as the number's text; anything else
// means the item has none.
std::optional<qint64> lenientId(const QJsonValue& value)
{
    if (json::isInteger(value)) return value.toInteger();
    if (value.isString()) return json::parseInteger(value.toString());
    return std::nullopt;
}

} // namespace

FeedItem FeedItem::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("FeedItem"));
    FeedItem f;
    f.id = r.requiredInt(QStringLiteral("id"));
    f.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    f.updateTime = r.requiredDateTime(QStringLiteral("updateTime"));
    f.title = r.stringOr(QStringLiteral("title"), QString());
    f.content = r.stringOr(QStringLiteral("content"), QString());
    f.contentType = r.stringOr(QStringLiteral("contentType"), QStringLiteral("INFO"));
    f.subtype = r.optString(QStringLiteral("subtype"));
    f.categoryId = r.optInt(QStringLiteral("categoryId"));
    if (const QJsonValue pub = r.value(QStringLiteral("pubId")); pub.isObject())
        f.pubId = PubId::fromJson(pub);
    if (r.has(QStringLiteral("publisherProfile")))
        f.publisherProfile = UserProfile::fromJson(r.value(QStringLiteral("publisherProfile")));
    f.resources = r.listOf<Resource>(QStringLiteral("resources"), &Resource::fromJson);
    f.status = r.stringOr(QStringLiteral("status"), QStringLiteral("DRAFT"));
    f.viewCount = r.intOr(QStringLiteral("viewCount"), 0);
    f.likeCount = r.intOr(QStringLiteral("likeCount"), 0);
    f.collectCount = r.intOr(QStringLiteral("collectCount"), 0);
    f.commentCount = r.intOr(QStringLiteral("commentCount"), 0);
    f.shareCount = r.intOr(QStringLiteral("shareCount"), 0);
    f.pubIp = r.optString(QStringLiteral("pubIp"));
    f.pubTime = r.requiredDateTime(QStringLiteral("pubTime"));
    f.isLiked = r.boolOr(QStringLiteral("isLiked"), false);
    f.isFavorited = r.boolOr(QStringLiteral("isFavorited"), false);
    f.helpId = r.optInt(QStringLiteral("helpId"));
    f.actualContentId = lenientId(r.value(QStringLiteral("actualContentId")));
    f.deadline = r.optDateTime(QStringLiteral("deadline"));
    return f;
}

std::optional<Resource> FeedItem::coverImage() const
{
    for (const Resource& resource : resources) {
        if (resource.isCoverImage) return resource;
    }
    return std::nullopt;
}

FeedItem FeedItem::copyWith(const Changes& changes) const
{
    FeedItem copy = *this;
    if (changes.collectCount) copy.collectCount = *changes.collectCount;
    if (changes.isFavorited) copy.isFavorited = *changes.isFavorited;
    if (changes.isLiked) copy.isLiked = *changes.isLiked;
    if (changes.likeCount) copy.likeCount = *changes.likeCount;
    return copy;
}

} // namespace nestvale
