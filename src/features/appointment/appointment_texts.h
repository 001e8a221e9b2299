#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace nestvale::appointment_texts {

/// "yyyy-MM-dd (周五)": appointment dates always carry the Chinese short
/// weekday, whatever language the app is in, so the names come from a
/// fixed table rather than the locale.
QString dateWithWeekday(const QDateTime& time);
/// "HH:mm" in local time.
QString clockTime(const QDateTime& time);

/// The same for a time the server may not have given: a missing or
/// unreadable one shows as a placeholder, never as some other moment.
QString dateWithWeekday(const std::optional<QDateTime>& time);
QString clockTime(const std::optional<QDateTime>& time);

} // namespace nestvale::appointment_texts
