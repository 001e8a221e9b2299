/*
 * Fills in and serialises the body of a new help request. setRegion spreads one chosen region over
 * the publication area and the contact address, and toJson then writes the fixed keys, the
 * optional ones that are set, and the street address last.
 */
#include "help_post_model.h"

namespace nestvale {

void HelpPostModel::setRegion(const Region& region)
{
    // A second call overwrites all ten fields, so nothing of an earlier region remains. The
    // district goes to the contact address only, and the community and street address are left as
    // they were.
    pubAdCode = region.code;
    pubContinent = region.continentCode;
    pubCountry = region.countryCode;
    pubProvince = region.provinceCode;
    pubCity = region.cityCode;
    contactAddrContinent = region.continentCode;
    contactAddrCountry = region.countryCode;
    contactAddrProvince = region.provinceCode;
    contactAddrCity = region.cityCode;
    contactAddrDistrict = region.districtCode;
}

json::Object HelpPostModel::toJson() const
{
    json::Object body{
        {"categoryCode", categoryCode},
        {"content", content},
        {"resources", json::Array::of(resources, &ResourcePutRequest::toJson)},
        {"tags", json::Array::of(tags, [](const QString& t) { return json::Value(t); })},
        {"publiclyAccessible", publiclyAccessible},
        {"pubAdCode", pubAdCode},
        {"pubType", pubType},
        {"designatedTenants",
         json::Array::of(designatedTenants, [](const QString& t) { return json::Value(t); })},
        {"pubUserContact", pubUserContact},
    };
    // Holds pointers to the members, so no text is copied and the table is valid only while this
    // object lives. Its order decides the order of insertion.
    const std::pair<const char*, const std::optional<QString>*> optional[] = {
        {"pubContinent", &pubContinent},
        {"pubCountry", &pubCountry},
        {"pubProvince", &pubProvince},
        {"pubCity", &pubCity},
        {"contactAddrContinent", &contactAddrContinent},
        {"contactAddrCountry", &contactAddrCountry},
        {"contactAddrProvince", &contactAddrProvince},
        {"contactAddrCity", &contactAddrCity},
        {"contactAddrDistrict", &contactAddrDistrict},
        {"contactAddrCommunity", &contactAddrCommunity},
    };
    for (const auto& [key, value] : optional) {
        // Tests for presence, not for text: an unset city adds no key, but a city set to "" is
        // sent as "". The first star reaches the optional, the second its string.
        if (*value) body.insert(QLatin1String(key), **value);
    }
    body.insert("contactDetailAddress", contactDetailAddress);
    return body;
}

} // namespace nestvale
