#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

class JsonReader;

/// One bookable time slot of one staff member. Times are local; a missing
/// or unreadable one stays absent.
struct Schedule
{
    std::optional<qint64> id;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;
    /// How many bookings the slot takes.
    qint64 capacity = 0;
    std::optional<QString> positionName;
    /// The staff member's name (from the nested `tenant`).
    std::optional<QString> userNickname;

    /// Whether the slot may still be booked at `now`: its end is known and
    /// not before it (a slot that has started may still be booked). One
    /// whose end is unknown may not, as nobody can tell if it is over.
    bool openAt(const QDateTime& now) const { return endTime && *endTime >= now; }
    /// Its end is known and has passed; a slot whose end is not known has not ended.
    bool endedAt(const QDateTime& now) const { return endTime && *endTime < now; }

    /// Also checks the keys it does not keep; a missing `tenantId` or
    /// `tenantUserId` is looked for in `tenant` before its type is checked.
    static Schedule fromJson(const QJsonValue& json);

    bool operator==(const Schedule&) const = default;
};

namespace appointment_time {
/// An appointment time as this area reads it: an ISO-8601 text in local
/// time; absent when missing, empty or no date (a non-text value fails).
std::optional<QDateTime> read(const JsonReader& r, const QString& key);
} // namespace appointment_time

} // namespace nestvale
