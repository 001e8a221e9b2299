/*
 * Builds an article category from one JSON value, putting defaults in place of an absent name or
 * code.
 */
#include "info_category.h"

#include "models/support/json_reader.h"

namespace nestvale {

InfoCategory InfoCategory::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("InfoCategory"));
    InfoCategory c;
    c.id = r.requiredInt(QStringLiteral("id"));
    c.name = r.stringOr(QStringLiteral("name"), QStringLiteral("未命名分类"));
    c.code = r.stringOr(QStringLiteral("code"), QString());
    // The results are dropped, so these calls serve only as type checks on the reply.
    r.optString(QStringLiteral("description"));
    r.optInt(QStringLiteral("parentId"));
    r.intOr(QStringLiteral("sort"), 0);
    return c;
}

} // namespace nestvale
