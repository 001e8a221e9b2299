#pragma once

#include "models/content/pub_id.h"

#include <QDateTime>
#include <QString>

namespace nestvale::detail {

/// A media address from the server as the page may load it: an http(s)
/// address as it is, a path under the object store's base; anything else
/// (a `file:` address, another scheme) is empty and not loaded.
QString mediaAddress(const QString& uri, const QString& objectStoreBase);

/// How long ago `time` was: in Chinese ("约 3 小时 前") or in English
/// ("3 hours ago"). A time in the future reads as just now.
QString relativeTime(const QDateTime& time, const QDateTime& now, bool chinese);

/// A comment author's name: the nickname, else the organisation's name,
/// else "Anonymous".
QString commenterName(const PubId& pubId);

} // namespace nestvale::detail
