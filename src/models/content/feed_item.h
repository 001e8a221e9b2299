#pragma once

#include "models/content/pub_id.h"
#include "models/resource.h"
#include "models/user_profile.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

class JsonPull;

/// One content item of any type, as every content list shows it.
struct FeedItem
{
    /// The content id of every content path.
    qint64 id = 0;
    QDateTime createTime;
    QDateTime updateTime;
    QString title;
    /// The body text.
    QString content;
    /// "INFO", "HELP", "ACTIVITY" or "QUESTIONNAIRE": which page opens the item.
    QString contentType = QStringLiteral("INFO");
    /// "VIDEO" marks a video post.
    std::optional<QString> subtype;
    std::optional<qint64> categoryId;
    std::optional<PubId> pubId;
    std::optional<UserProfile> publisherProfile;
    QList<Resource> resources;
    QString status = QStringLiteral("DRAFT");
    qint64 viewCount = 0;
    qint64 likeCount = 0;
    /// The number of favourites.
    qint64 collectCount = 0;
    qint64 commentCount = 0;
    qint64 shareCount = 0;
    /// The publisher's IP address, which the home feed turns into a place.
    std::optional<QString> pubIp;
    QDateTime pubTime;
    /// The current user's like and favourite.
    bool isLiked = false;
    bool isFavorited = false;
    std::optional<qint64> helpId;
    /// The help request, activity or questionnaire behind the item.
    std::optional<qint64> actualContentId;
    /// A questionnaire's card is disabled once this has passed.
    std::optional<QDateTime> deadline;

    /// `id`, `createTime`, `updateTime` and `pubTime` are required. A
    /// `pubId` that is no object gives no publisher; `actualContentId` may
    /// also come as decimal text and is absent when it is not a number.
    static FeedItem fromJson(const QJsonValue& json);
    /// The same record read straight from the reply's bytes, for a feed
    /// page. False when the item holds anything but the plain forms (a value
    /// of an unexpected type, a missing required key, a key twice, ...):
    /// the caller then reads the page through fromJson, which gives the
    /// item's exact fault.
    static bool read(JsonPull& in, FeedItem& into);

    /// The first resource marked as cover; none when no resource is.
    std::optional<Resource> coverImage() const;

    /// What copyWith replaces; unset members stay.
    struct Changes
    {
        std::optional<qint64> collectCount = {};
        std::optional<bool> isFavorited = {};
        std::optional<bool> isLiked = {};
        std::optional<qint64> likeCount = {};
    };
    /// A copy with the given values, for the immediate like and favourite
    /// display: `item.copyWith({.isLiked = true, .likeCount = n + 1})`.
    FeedItem copyWith(const Changes& changes) const;

    bool operator==(const FeedItem&) const = default;
};

} // namespace nestvale
