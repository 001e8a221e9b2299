/*
 * Parses a booking, reusing Schedule for its slot, and decides whether it still counts as
 * upcoming.
 */
#include "appointment.h"

#include "models/support/json_reader.h"

namespace nestvale {

bool Appointment::isUpcoming(const QDateTime& now) const
{
    if (status != u"CONFIRMED") return false;
    // The end must be strictly later: a slot ending at 10:00 is no longer upcoming at 10:00,
    // though Schedule::openAt() still holds then.
    return schedule.endTime && *schedule.endTime > now;
}

Appointment Appointment::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Appointment"));
    Appointment a;
    a.id = r.intOr(QStringLiteral("id"), 0);
    a.status = r.stringOr(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
    // The slot is filled key by key because its values lie flat in the booking; Schedule::fromJson
    // would take `id`, which here is the booking's own.
    a.schedule.id = r.optInt(QStringLiteral("scheduleId"));
    a.schedule.startTime = appointment_time::read(r, QStringLiteral("startTime"));
    a.schedule.endTime = appointment_time::read(r, QStringLiteral("endTime"));
    if (const auto user = r.optObject(QStringLiteral("tenantUser"))) {
        const JsonReader u(*user, QStringLiteral("Appointment.tenantUser"));
        a.tenantName = u.optString(QStringLiteral("tenantName"));
        a.userNickname = u.optString(QStringLiteral("userNickname"));
        // Checked, not kept.
        u.optInt(QStringLiteral("tenantId"));
        u.optInt(QStringLiteral("userId"));
        u.optString(QStringLiteral("userAvatarUri"));
    }
    return a;
}

} // namespace nestvale
