#pragma once

#include "platform/json/json_writer.h"

#include "models/position.h"
#include "models/role_model.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// One staff member of an organisation.
struct TenantStaff
{
    /// The staff entry's id (resignation and role grants name it), not the user id.
    qint64 id = 0;
    qint64 tenantId = 0;
    qint64 userId = 0;
    bool enabled = true;
    QString nickname = QStringLiteral("未知员工");
    std::optional<QString> avatarUri;
    /// "OWNER", "ADMIN", "STAFF", "VOLUNTEER" or "MEMBER".
    std::optional<QString> idType;
    QList<RoleModel> userRoles;
    QList<Position> positions;

    /// A role or position entry that does not parse is skipped, so one bad
    /// entry does not hide the staff member.
    static TenantStaff fromJson(const QJsonValue& json);
    /// The keys in field order; roles and positions in their own forms.
    json::Object toJson() const;
    /// "TenantStaff(id: 1, tenantId: ..., userRoles: [a, b], positions: [c])".
    QString toString() const;

    bool operator==(const TenantStaff&) const = default;
};

} // namespace nestvale
