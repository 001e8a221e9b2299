#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// The user behind the current organisation account, seen from the organisation.
struct TenantUserInfo
{
    qint64 userId = 0;
    QString username;
    QString tenantName;
    /// The organisation's avatar path.
    std::optional<QString> tenantAvatarUri;
    /// The time of joining, kept as the server's text.
    QString joinTime;

    static TenantUserInfo fromJson(const QJsonValue& json);

    bool operator==(const TenantUserInfo&) const = default;
};

} // namespace nestvale
