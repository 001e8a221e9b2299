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

QJsonObject RoleModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("code"), code},
        {QStringLiteral("description"),
         description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("enabled"), enabled},
    };
}

} // namespace nestvale
