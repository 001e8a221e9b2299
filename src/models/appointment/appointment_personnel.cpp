/*
 * Flattens the nested `tenantUser` of a bookable staff member into one record with a fallback
 * name.
 */
#include "appointment_personnel.h"

#include "models/support/json_reader.h"

namespace nestvale {

AppointmentPersonnel AppointmentPersonnel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("AppointmentPersonnel"));
    const JsonReader user(r.objectOrEmpty(QStringLiteral("tenantUser")),
                          QStringLiteral("AppointmentPersonnel.tenantUser"));
    AppointmentPersonnel p;
    p.userId = user.intOr(QStringLiteral("userId"), 0);
    // The same fallback is the member's initial value in the header; change both together, or a
    // default-built record and one parsed without a name will differ.
    p.userNickname = user.stringOr(QStringLiteral("userNickname"), QStringLiteral("未知人员"));
    p.userAvatarUri = user.optString(QStringLiteral("userAvatarUri"));
    r.optString(QStringLiteral("position")); // checked, not kept
    return p;
}

} // namespace nestvale
