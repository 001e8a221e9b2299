#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace nestvale {

/// One permission of a role.
struct PermissionModel
{
    QString description;

    static PermissionModel fromJson(const QJsonValue& json);

    bool operator==(const PermissionModel&) const = default;
};

} // namespace nestvale
