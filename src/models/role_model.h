#pragma once

#include "platform/json/json_writer.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// A role inside an organisation.
struct RoleModel
{
    qint64 id = 0;
    QString name;
    /// For example "SUPER_ADMIN" or "OWNER".
    QString code;
    std::optional<QString> description;
    bool enabled = false;

    /// `id`, `name`, `code` and `enabled` are required.
    static RoleModel fromJson(const QJsonValue& json);
    /// The five keys in field order (`description` null when absent).
    json::Object toJson() const;

    bool operator==(const RoleModel&) const = default;
};

} // namespace nestvale
