#pragma once

#include "models/content/feed_item.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace nestvale::feedcard {

/// The nickname, else the organisation's name, else "未知用户";
/// "匿名用户" without a publisher.
QString publisherName(const std::optional<PubId>& pubId);

/// The publisher's avatar as an address (oss::mediaAddress): a full http(s)
/// address stays as it is, a path goes under the object store's base, and
/// another scheme is never loaded. Empty when there is no avatar.
QString avatarAddress(const std::optional<PubId>& pubId, const QString& objectStoreBase);

/// The resolved place, else the raw IP address, else "未知地点".
QString placeText(const std::optional<QString>& locationText, const std::optional<QString>& pubIp);

/// How long ago `pubTime` was, in Chinese whatever the app's language
/// ("约 3 小时 前"). A time in the future reads as just now.
QString relativeTime(const QDateTime& pubTime, const QDateTime& now);

/// A questionnaire whose deadline lies before `now`; never without a deadline.
bool isExpiredQuestionnaire(const FeedItem& item, const QDateTime& now);

/// The address of the first video resource (oss::mediaAddress: a path goes
/// under the object store's base). Unset when the item has no video
/// resource at all; empty when its address is empty or of another scheme.
std::optional<QString> firstVideoAddress(const FeedItem& item, const QString& objectStoreBase);

/// The cover picture's address: an http(s) address as it is, a path under
/// the object store's base, else empty (the card then shows the
/// broken-picture mark). Only meaningful when the item has a cover.
QString coverAddress(const FeedItem& item, const QString& objectStoreBase);

/// The translation key of the content type's chip ("content_type_help").
QString typeChipKey(const QString& contentType);


} // namespace nestvale::feedcard
