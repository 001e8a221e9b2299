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

} // namespace nestvale::appointment_texts
