/*
 * Reads a staff member, writes it back as JSON and prints it as text. Plain fields are read
 * strictly, so a wrong type fails the record, while roles and positions go through lenientList(),
 * which drops bad entries and keeps the rest in order.
 */
#include "tenant_staff.h"

#include "models/support/json_reader.h"

#include <QJsonArray>
#include <QStringList>

namespace nestvale {

namespace {

template <typename T>
QList<T> lenientList(const JsonReader& r, const QString& key, const QString& alternative)
{
    const QJsonValue primary = r.value(key);
    // The alternative key is used only when the first is missing or null. An empty list or a value
    // that is no list still counts as the first key's answer and gives an empty result.
    const QJsonValue v = (primary.isUndefined() || primary.isNull()) ? r.value(alternative) : primary;
    QList<T> result;
    if (!v.isArray()) return result;
    for (const QJsonValue entry : v.toArray()) {
        if (!entry.isObject()) continue;
        // Only ParseError is swallowed; any other exception leaves the function.
        try {
            result.append(T::fromJson(entry));
        } catch (const ParseError&) {
            // skipped on purpose
        }
    }
    return result;
}

} // namespace

TenantStaff TenantStaff::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("TenantStaff"));
    TenantStaff s;
    s.id = r.intOr(QStringLiteral("id"), 0);
    s.tenantId = r.intOr(QStringLiteral("tenantId"), 0);
    s.userId = r.intOr(QStringLiteral("userId"), 0);
    s.enabled = r.boolOr(QStringLiteral("enabled"), true);
    // Covers a missing or null nickname; an empty text is kept as it is.
    s.nickname = r.stringOr(QStringLiteral("nickname"), QStringLiteral("未知员工"));
    s.avatarUri = r.optString(QStringLiteral("avatarUri"));
    s.idType = r.optString(QStringLiteral("idType"));
    s.userRoles = lenientList<RoleModel>(r, QStringLiteral("userRoles"), QStringLiteral("roles"));
    s.positions = lenientList<Position>(r, QStringLiteral("positions"), QStringLiteral("userPositions"));
    return s;
}

json::Object TenantStaff::toJson() const
{
    // Lists read from `roles` or `userPositions` are written under the main names, and entries
    // skipped while reading are gone.
    return json::Object{
        {"id", id},
        {"tenantId", tenantId},
        {"userId", userId},
        {"enabled", enabled},
        {"nickname", nickname},
        {"avatarUri", avatarUri},
        {"idType", idType},
        {"userRoles", json::Array::of(userRoles, &RoleModel::toJson)},
        {"positions", json::Array::of(positions, &Position::toJson)},
    };
}

QString TenantStaff::toString() const
{
    QStringList roleNames;
    for (const RoleModel& role : userRoles)
        roleNames.append(role.name);
    QStringList positionNames;
    for (const Position& position : positions)
        positionNames.append(position.positionName);
    // All eight values go into one arg() call, which fills them in a single pass. With chained
    // calls, a nickname containing "%5" would be replaced by a later value.
    return QStringLiteral(
               "TenantStaff(id: %1, tenantId: %2, userId: %3, nickname: %4, enabled: %5, idType: %6, "
               "userRoles: [%7], positions: [%8])")
        .arg(QString::number(id), QString::number(tenantId), QString::number(userId), nickname,
             enabled ? QStringLiteral("true") : QStringLiteral("false"),
             idType.value_or(QStringLiteral("null")), roleNames.join(QStringLiteral(", ")),
             positionNames.join(QStringLiteral(", ")));
}

} // namespace nestvale
