/*
 * Reads an organisation from replies that carry the same facts under different keys.
 * Tenant::fromJson() reads the plain keys through one JsonReader and leaves avatar, division and
 * role to helpers, which try their sources in a fixed order. A strict read that meets a wrong type
 * throws ParseError and fails the whole record. fullAvatarUrl() works later, on the stored path.
 */
#include "tenant.h"

#include "config/build_settings.h"
#include "models/support/json_reader.h"
#include "models/support/oss_address.h"

#include <QJsonArray>

namespace nestvale {

namespace {

// Tries avatarUri, then avatarResource.uri, then tenantAvatarUri. Null counts as absent, but an
// empty text is present and ends the search: with "" under avatarUri the other two are not looked
// at.
std::optional<QString> readAvatarUri(const JsonReader& r)
{
    const QString key = QStringLiteral("avatarUri");
    if (r.has(key)) return r.optString(key);
    if (const auto resource = r.optObject(QStringLiteral("avatarResource"))) {
        const JsonReader res(*resource, QStringLiteral("Tenant.avatarResource"));
        if (res.has(QStringLiteral("uri"))) return res.optString(QStringLiteral("uri"));
    }
    return r.optString(QStringLiteral("tenantAvatarUri"));
}

// The server sends the division either as its code or as the division object.
std::optional<QString> readTextOrField(const JsonReader& r, const QString& key, const QString& field)
{
    if (!r.has(key)) return std::nullopt;
    const QJsonValue v = r.value(key);
    if (v.isString()) return v.toString();
    // A value that is neither text nor object throws here, so a number under adCode fails the
    // record. The longer record name makes errors inside the object read "Tenant.adCode.code:
    // ...".
    const JsonReader inner(r.requiredObject(key), r.record() + QLatin1Char('.') + key);
    return inner.optString(field);
}

// The order of sources is the first role, idType, roleName, identity, the first position, then
// positionName. Moving one changes the name shown for replies that carry several.
std::optional<QString> deriveRoleName(const JsonReader& r)
{
    // An empty userRoles list is present, so `roles` is not consulted then; the search goes on
    // with idType.
    const QString rolesKey =
        r.has(QStringLiteral("userRoles")) ? QStringLiteral("userRoles") : QStringLiteral("roles");
    const QJsonValue roles = r.value(rolesKey);
    if (roles.isArray() && !roles.toArray().isEmpty() && roles.toArray().first().isObject()) {
        const JsonReader first(roles.toArray().first().toObject(),
                               QStringLiteral("Tenant.") + rolesKey + "[0]");
        // Read without a type check, so a code that is not text is passed over; the name below is
        // read strictly.
        const QJsonValue code = first.value(QStringLiteral("code"));
        if (code.isString() &&
            (code.toString() == QLatin1String("SUPER_ADMIN") || code.toString() == QLatin1String("OWNER")))
            return QStringLiteral("超级管理员");
        // Final even when the role has no name: the result is then absent, and idType is not
        // tried.
        return first.optString(QStringLiteral("name"));
    }
    // textForm() lets a number through as well: 3 becomes "3", which the mapping returns
    // unchanged.
    if (r.has(QStringLiteral("idType")))
        return Tenant::mapIdTypeToRoleName(json::textForm(r.value(QStringLiteral("idType"))));
    if (r.has(QStringLiteral("roleName"))) return r.optString(QStringLiteral("roleName"));
    if (r.has(QStringLiteral("identity")))
        return Tenant::mapIdTypeToRoleName(json::textForm(r.value(QStringLiteral("identity"))));
    const QJsonValue positions = r.value(QStringLiteral("positions"));
    if (positions.isArray() && !positions.toArray().isEmpty()) {
        const QJsonValue first = positions.toArray().first();
        if (first.isObject()) {
            const JsonReader pos(first.toObject(), QStringLiteral("Tenant.positions[0]"));
            if (pos.has(QStringLiteral("positionName"))) return pos.optString(QStringLiteral("positionName"));
            return pos.optString(QStringLiteral("name"));
        }
        // A first entry that is neither object nor text falls through to positionName; later
        // entries are not tried.
        if (first.isString()) return first.toString();
    }
    return r.optString(QStringLiteral("positionName"));
}

} // namespace

Tenant Tenant::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Tenant"));
    Tenant t;
    t.id = r.intOr(QStringLiteral("id"), 0);
    t.createTime = r.optString(QStringLiteral("createTime"));
    t.updateTime = r.optString(QStringLiteral("updateTime"));
    t.tenantName = r.optString(QStringLiteral("tenantName"));
    t.contactMobile = r.optString(QStringLiteral("contactMobile"));
    t.domain = r.optString(QStringLiteral("domain"));
    t.summary = r.optString(QStringLiteral("summary"));
    t.avatarUri = readAvatarUri(r);
    t.type = r.optString(QStringLiteral("type"));
    t.subtype = r.optString(QStringLiteral("subtype"));
    t.adCode = readTextOrField(r, QStringLiteral("adCode"), QStringLiteral("code"));
    t.adName = readTextOrField(r, QStringLiteral("adName"), QStringLiteral("fullName"));
    t.address = r.optString(QStringLiteral("address"));
    t.adLevel = r.optInt(QStringLiteral("adLevel"));
    t.enabled = r.optBool(QStringLiteral("enabled"));
    t.roleName = deriveRoleName(r);
    return t;
}

// The match is exact and case-sensitive, so "owner" comes back as "owner".
QString Tenant::mapIdTypeToRoleName(const QString& idType)
{
    if (idType == QLatin1String("OWNER")) return QStringLiteral("超级管理员");
    if (idType == QLatin1String("ADMIN")) return QStringLiteral("行政管理人员");
    if (idType == QLatin1String("STAFF")) return QStringLiteral("员工");
    if (idType == QLatin1String("VOLUNTEER")) return QStringLiteral("义工");
    if (idType == QLatin1String("MEMBER")) return QStringLiteral("会员");
    return idType;
}

std::optional<QString> Tenant::fullAvatarUrl() const
{
    if (!avatarUri || avatarUri->isEmpty()) return std::nullopt;
    if (avatarUri->startsWith(QLatin1String("http"))) {
        // Addresses on the test bucket sometimes arrive without the "/" after the host.
        const QString host = QStringLiteral(NESTVALE_TEST_BUCKET_HOST);
        QString url = *avatarUri;
        // An empty host has to be ruled out first, because contains() is true of an empty text.
        // With H as the host, "Ha.png" becomes "H/a.png", and an address that already has "H/"
        // stays as it is.
        if (!host.isEmpty() && url.contains(host) && !url.contains(host + QLatin1Char('/'))) {
            const qsizetype at = url.indexOf(host);
            url.replace(at, host.size(), host + QLatin1Char('/'));
        }
        return url;
    }
    return oss::joinedAsTheyStand(avatarUri);
}

} // namespace nestvale
