#pragma once

#include "models/appointment/schedule.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One booking of the current user.
struct Appointment
{
    qint64 id = 0;
    /// "CONFIRMED" or "CANCELLED"; "UNKNOWN" when missing.
    QString status = QStringLiteral("UNKNOWN");
    /// Built from the booking's own `scheduleId`, `startTime` and `endTime`
    /// (capacity 0, no position or staff name).
    Schedule schedule;
    std::optional<QString> tenantName;
    /// The booked staff member.
    std::optional<QString> userNickname;

    /// Whether the booking belongs among the upcoming ones at `now`: it is
    /// confirmed and its slot's end is known and after `now`. One whose end
    /// is unknown goes to the history and is not offered for cancelling.
    bool isUpcoming(const QDateTime& now) const;

    static Appointment fromJson(const QJsonValue& json);

    bool operator==(const Appointment&) const = default;
};

} // namespace nestvale
