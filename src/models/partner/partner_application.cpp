/*
 * Parses partner applications leniently into two records, a fuller one and a slim one for the
 * operator's regional list. Missing keys fall back to 0, an empty text or an unset optional, while
 * keys without a field are still read for their type check. Attached resources go through
 * Resource::fromJson in both.
 */
#include "partner_application.h"

#include "models/support/json_reader.h"

namespace nestvale {

PartnerApplication PartnerApplication::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("PartnerApplication"));
    PartnerApplication a;
    a.id = r.intOr(QStringLiteral("id"), 0);
    a.applyUserId = r.intOr(QStringLiteral("applyUserId"), 0);
    a.type = r.stringOr(QStringLiteral("type"), QString());
    a.tenure = r.intOr(QStringLiteral("tenure"), 0);
    a.status = r.stringOr(QStringLiteral("status"), QString());
    // Keeps a missing list apart from an empty one: without the key the optional stays unset.
    if (r.has(QStringLiteral("resources")))
        a.resources = r.listOf<Resource>(QStringLiteral("resources"), &Resource::fromJson);
    a.description = r.optString(QStringLiteral("description"));
    // Checked, not kept.
    r.optInt(QStringLiteral("tenantId"));
    r.optString(QStringLiteral("applyTenantType"));
    return a;
}

RegionalPartnerApplication RegionalPartnerApplication::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("RegionalPartnerApplication"));
    RegionalPartnerApplication a;
    a.id = r.intOr(QStringLiteral("id"), 0);
    a.applyUserId = r.intOr(QStringLiteral("applyUserId"), 0);
    a.status = r.stringOr(QStringLiteral("status"), QString());
    // Checked, not kept.
    r.optInt(QStringLiteral("tenantId"));
    r.optInt(QStringLiteral("tenure"));
    for (const char* key : {"type", "applyTenantType", "description"})
        r.optString(QLatin1String(key));
    // Parsed in full and dropped, so an entry that Resource::fromJson rejects fails the
    // application as well.
    r.listOf<Resource>(QStringLiteral("resources"), &Resource::fromJson);
    return a;
}

} // namespace nestvale
