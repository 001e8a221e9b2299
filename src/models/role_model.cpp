/*
 * Converts a role from JSON and back, with `description` as the one key that may be missing.
 */
#include "role_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

RoleModel RoleModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("RoleModel"));
    RoleModel role;
    role.id = r.requiredInt(QStringLiteral("id"));
    role.name = r.requiredString(QStringLiteral("name"));
    role.code = r.requiredString(QStringLiteral("code"));
    role.description = r.optString(QStringLiteral("description"));
    role.enabled = r.requiredBool(QStringLiteral("enabled"));
    return role;
}

json::Object RoleModel::toJson() const
{
    // The key names must stay the same as in fromJson, or a role written here could not be read
    // back.
    return json::Object{
        {"id", id}, {"name", name}, {"code", code}, {"description", description}, {"enabled", enabled},
    };
}

} // namespace nestvale
