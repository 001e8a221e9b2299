/*
 * Reads one permission of a role from JSON, keeping only its description.
 */
#include "permission_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

PermissionModel PermissionModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("PermissionModel"));
    PermissionModel p;
    // The fallback text means "no description", so a missing key still gives something to show.
    p.description = r.stringOr(QStringLiteral("description"), QStringLiteral("无描述"));
    r.optInt(QStringLiteral("id"));
    r.optString(QStringLiteral("createTime"));
    r.optString(QStringLiteral("updateTime"));
    return p;
}

} // namespace nestvale
