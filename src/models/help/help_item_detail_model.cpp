/*
 * Reads the full record of a help request from JSON. Fields the page can do without get
 * placeholder text or stay empty, while the identifying and time fields must be present. Several
 * further keys are read only to check them, so a fault in a value that is never kept can still
 * reject the record.
 */
#include "help_item_detail_model.h"

#include "models/support/json_reader.h"
#include "models/user_profile.h"

namespace nestvale {

HelpItemDetailModel HelpItemDetailModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("HelpItemDetailModel"));
    HelpItemDetailModel h;
    h.id = r.requiredInt(QStringLiteral("id"));
    h.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    r.requiredDateTime(QStringLiteral("updateTime"));
    h.content = r.stringOr(QStringLiteral("content"), QString());
    // The object test comes first so that null or text in this key leaves the publisher unset. An
    // object is parsed in full, and a wrongly typed member inside it still throws ParseError.
    if (const QJsonValue pub = r.value(QStringLiteral("pubUser")); pub.isObject())
        h.pubUser = PubId::fromJson(pub);
    h.pubUserContact = r.stringOr(QStringLiteral("pubUserContact"), QStringLiteral("无"));
    h.contactAddrCountry = r.stringOr(QStringLiteral("contactAddrCountry"), QString());
    h.contactAddrProvince = r.stringOr(QStringLiteral("contactAddrProvince"), QString());
    h.contactAddrCity = r.stringOr(QStringLiteral("contactAddrCity"), QString());
    h.contactAddrDistrict = r.stringOr(QStringLiteral("contactAddrDistrict"), QString());
    h.contactAddrCommunity = r.stringOr(QStringLiteral("contactAddrCommunity"), QString());
    h.contactDetailAddress = r.stringOr(QStringLiteral("contactDetailAddress"), QStringLiteral("无"));
    h.status = r.stringOr(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
    h.stage = r.stringOr(QStringLiteral("stage"), QStringLiteral("UNKNOWN"));
    h.resources = r.listOf<Resource>(QStringLiteral("resources"), &Resource::fromJson);
    for (const char* key : {"pubAdCode", "pubType", "categoryCode", "contactAddrContinent"})
        r.optString(QLatin1String(key));
    // The parsed profile is discarded; the call matters only because it fails on a malformed one.
    // The presence test keeps a record without a profile valid.
    if (r.has(QStringLiteral("publisherProfile")))
        UserProfile::fromJson(r.value(QStringLiteral("publisherProfile")));
    r.requiredInt(QStringLiteral("contentId"));
    r.optBool(QStringLiteral("blocked"));
    return h;
}

} // namespace nestvale
