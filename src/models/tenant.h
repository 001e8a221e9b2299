#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One organisation (tenant, service account). Pages also build one from a
/// few fields to hand an organisation to the next page.
struct Tenant
{
    qint64 id = 0;
    /// Kept as the server's text.
    std::optional<QString> createTime;
    std::optional<QString> updateTime;
    std::optional<QString> tenantName;
    std::optional<QString> contactMobile;
    std::optional<QString> domain;
    std::optional<QString> summary;
    /// The avatar's path or full address.
    std::optional<QString> avatarUri;
    /// "PUBLIC", or "COMMUNITY" for community organisations.
    std::optional<QString> type;
    /// "GROUP", "ENTERPRISE", "ORGANIZATION", or "PLATFORM" for the operator.
    std::optional<QString> subtype;
    std::optional<QString> adCode;
    std::optional<QString> adName;
    std::optional<QString> address;
    std::optional<qint64> adLevel;
    std::optional<bool> enabled;
    /// The display name of the role or identity the reply carries.
    std::optional<QString> roleName;

    static Tenant fromJson(const QJsonValue& json);

    /// The absolute avatar address (see the .cpp for the test-bucket repair).
    std::optional<QString> fullAvatarUrl() const;

    /// "OWNER" → "超级管理员", ...; any other text unchanged.
    static QString mapIdTypeToRoleName(const QString& idType);

    bool operator==(const Tenant&) const = default;
};

} // namespace nestvale
