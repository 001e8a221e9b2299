/*
 * Parses bookable slots and holds the time reader that Appointment::fromJson shares, so slots and
 * bookings get their times by the same rules.
 */
#include "schedule.h"

#include "models/support/json_reader.h"

namespace nestvale {

std::optional<QDateTime> appointment_time::read(const JsonReader& r, const QString& key)
{
    const auto time = r.lenientDateTime(key);
    if (!time) return std::nullopt;
    // Same instant, expressed in the device's zone, so the day and hour taken from it are local:
    // 02:00Z becomes 10:00 at UTC+8.
    return time->toLocalTime();
}

Schedule Schedule::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Schedule"));
    const JsonReader tenant(r.objectOrEmpty(QStringLiteral("tenant")), QStringLiteral("Schedule.tenant"));
    Schedule s;
    s.id = r.optInt(QStringLiteral("id"));
    s.startTime = appointment_time::read(r, QStringLiteral("startTime"));
    s.endTime = appointment_time::read(r, QStringLiteral("endTime"));
    s.capacity = r.intOr(QStringLiteral("capacity"), 0);
    s.positionName = r.optString(QStringLiteral("positionName"));
    s.userNickname = tenant.optString(QStringLiteral("userNickname"));

    // Checked, not kept; the organisation and the staff member may come
    // only inside `tenant`.
    if (r.has(QStringLiteral("tenantId")))
        r.optInt(QStringLiteral("tenantId"));
    else
        tenant.optInt(QStringLiteral("tenantId"));
    // Inside `tenant` the staff member's id is called `userId`, not `tenantUserId`. A key present
    // at the top level wins, and the nested one is then not checked.
    if (r.has(QStringLiteral("tenantUserId")))
        r.optInt(QStringLiteral("tenantUserId"));
    else
        tenant.optInt(QStringLiteral("userId"));
    r.optInt(QStringLiteral("positionId"));
    tenant.optString(QStringLiteral("userAvatarUri"));
    return s;
}

} // namespace nestvale
