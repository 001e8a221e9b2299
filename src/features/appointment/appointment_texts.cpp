/*
 * Turns appointment times into display text in local time; the optional overloads supply the
 * placeholder and leave a present value to the plain ones.
 */
#include "appointment_texts.h"

#include <array>

namespace nestvale::appointment_texts {

QString dateWithWeekday(const QDateTime& time)
{
    // Qt's dayOfWeek(): 1 is Monday, 7 is Sunday.
    static const std::array<QString, 7> weekdays{
        QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
        QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
    // Converted before the date is taken, as the day can differ: Friday 2024-03-01 20:00 UTC is
    // Saturday at UTC+8, index 5.
    const QDate day = time.toLocalTime().date();
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" (") + weekdays.at(day.dayOfWeek() - 1) +
           QStringLiteral(")");
}

QString clockTime(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString dateWithWeekday(const std::optional<QDateTime>& time)
{
    return time ? dateWithWeekday(*time) : QStringLiteral("日期未知");
}

QString clockTime(const std::optional<QDateTime>& time)
{
    return time ? clockTime(*time) : QStringLiteral("未知");
}

} // namespace nestvale::appointment_texts
