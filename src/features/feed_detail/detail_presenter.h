#pragma once

#include "models/content/pub_id.h"

#include <QDateTime>
#include <QString>

namespace nestvale::detail {


/// How long ago `time` was: in Chinese ("约 3 小时 前") or in English
/// ("3 hours ago"). A time in the future reads as just now.
QString relativeTime(const QDateTime& time, const QDateTime& now, bool chinese);

/// A comment author's name: the nickname, else the organisation's name,
/// else "Anonymous".
QString commenterName(const PubId& pubId);

} // namespace nestvale::detail
