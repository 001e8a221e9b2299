/*
 * Builds the table that gives each role name a function reading one value from a FeedItem. Names,
 * addresses and times go through the feedcard functions; the other roles pass on a field or a
 * simple test of it. The functions run when a row is read, so timeText and expired use the clock's
 * time at that moment, not the time the table was built.
 */
#include "feed_card_roles.h"

#include "features/content/feed_card_presenter.h"
#include "platform/time/clock.h"

namespace nestvale {

// The base is captured by value because the functions live on after this call; a reference to the
// parameter would dangle. The clock is captured as a bare pointer, so it has to stay alive as long
// as the table.
QList<Role<FeedItem>> feedCardRoles(const Clock* clock, QString base)
{
    using R = Role<FeedItem>;
    // Optional fields are flattened for QML: an item without a publisher has hasPublisher false
    // and an empty idType, and a missing pubIp becomes an empty string. The placeText role has no
    // resolved place to work with, so it gives the IP address or the text for an unknown place.
    return {
        // Ids go to QML as decimal text: its numbers cannot hold every 64-bit id.
        R{"itemId", [](const FeedItem& i) { return QVariant(QString::number(i.id)); }},
        R{"title", [](const FeedItem& i) { return QVariant(i.title); }},
        R{"content", [](const FeedItem& i) { return QVariant(i.content); }},
        R{"contentType", [](const FeedItem& i) { return QVariant(i.contentType); }},
        R{"typeKey", [](const FeedItem& i) { return QVariant(feedcard::typeChipKey(i.contentType)); }},
        R{"publisherName", [](const FeedItem& i) { return QVariant(feedcard::publisherName(i.pubId)); }},
        R{"hasPublisher", [](const FeedItem& i) { return QVariant(i.pubId.has_value()); }},
        R{"idType", [](const FeedItem& i) { return QVariant(i.pubId ? i.pubId->idType : QString()); }},
        R{"avatarUrl",
          [base](const FeedItem& i) { return QVariant(feedcard::avatarAddress(i.pubId, base)); }},
        R{"timeText",
          [clock](const FeedItem& i) { return QVariant(feedcard::relativeTime(i.pubTime, clock->now())); }},
        R{"pubIp", [](const FeedItem& i) { return QVariant(i.pubIp.value_or(QString())); }},
        R{"placeText",
          [](const FeedItem& i) { return QVariant(feedcard::placeText(std::nullopt, i.pubIp)); }},
        R{"hasCover", [](const FeedItem& i) { return QVariant(i.coverImage().has_value()); }},
        R{"coverUrl", [base](const FeedItem& i) { return QVariant(feedcard::coverAddress(i, base)); }},
        R{"isVideo", [](const FeedItem& i) { return QVariant(i.subtype == QLatin1String("VIDEO")); }},
        R{"likeCount", [](const FeedItem& i) { return QVariant(i.likeCount); }},
        R{"commentCount", [](const FeedItem& i) { return QVariant(i.commentCount); }},
        R{"collectCount", [](const FeedItem& i) { return QVariant(i.collectCount); }},
        R{"shareCount", [](const FeedItem& i) { return QVariant(i.shareCount); }},
        R{"isLiked", [](const FeedItem& i) { return QVariant(i.isLiked); }},
        R{"isFavorited", [](const FeedItem& i) { return QVariant(i.isFavorited); }},
        R{"expired",
          [clock](const FeedItem& i) { return QVariant(feedcard::isExpiredQuestionnaire(i, clock->now())); }},
    };
}

} // namespace nestvale
