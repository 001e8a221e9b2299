/*
 * Parses an administrative division together with the divisions nested below it, using itself as
 * the parser of its children.
 */
#include "region.h"

#include "models/support/json_reader.h"

namespace nestvale {

Region Region::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Region"));
    Region region;
    // A missing code and name become empty texts, the same form that pages use as a placeholder.
    region.code = r.stringOr(QStringLiteral("code"), QString());
    region.name = r.stringOr(QStringLiteral("name"), QString());
    region.continentCode = r.optString(QStringLiteral("continentCode"));
    region.countryCode = r.optString(QStringLiteral("countryCode"));
    region.provinceCode = r.optString(QStringLiteral("provinceCode"));
    region.cityCode = r.optString(QStringLiteral("cityCode"));
    region.districtCode = r.optString(QStringLiteral("districtCode"));
    region.level = r.optInt(QStringLiteral("level"));
    // Recurses once per level of nesting, so an error in a deep entry fails the whole tree.
    region.children = r.listOf<Region>(QStringLiteral("children"), &Region::fromJson);
    r.optString(QStringLiteral("parentCode"));
    r.optString(QStringLiteral("nameHk"));
    r.optString(QStringLiteral("nameEn"));
    r.optBool(QStringLiteral("enabled"));
    return region;
}

} // namespace nestvale
