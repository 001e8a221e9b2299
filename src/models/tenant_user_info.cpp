/*
 * Reads the organisation's view of a user from JSON into a small struct; keys without a field are
 * read too, for the check alone, and their values dropped.
 */
#include "tenant_user_info.h"

#include "models/position.h"
#include "models/support/json_reader.h"

namespace nestvale {

TenantUserInfo TenantUserInfo::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("TenantUserInfo"));
    TenantUserInfo info;
    info.userId = r.intOr(QStringLiteral("userId"), 0);
    info.username = r.stringOr(QStringLiteral("username"), QString());
    info.tenantName = r.stringOr(QStringLiteral("tenantName"), QString());
    info.tenantAvatarUri = r.optString(QStringLiteral("tenantAvatarUri"));
    info.joinTime = r.stringOr(QStringLiteral("joinTime"), QString());
    // None of these five texts, nor tenantId below, has a field here, so the returned values are
    // discarded on purpose.
    for (const char* key : {"nickname", "gender", "mobile", "email", "userAvatarUri"})
        r.optString(QString::fromLatin1(key));
    r.optInt(QStringLiteral("tenantId"));
    // The positions are checked but not kept; a value that is not a list is ignored.
    if (r.value(QStringLiteral("positions")).isArray())
        r.listOf<Position>(QStringLiteral("positions"), &Position::fromJson);
    return info;
}

} // namespace nestvale
