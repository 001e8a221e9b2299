/*
 * Builds a Resource from one JSON object: the kind and the cover flag fall back to defaults, while
 * a record without an address is refused.
 */
#include "resource.h"

#include "models/support/json_reader.h"

namespace nestvale {

Resource Resource::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Resource"));
    Resource resource;
    resource.type = r.stringOr(QStringLiteral("type"), QStringLiteral("UNKNOWN"));
    resource.uri = r.requiredString(QStringLiteral("uri"));
    resource.isCoverImage = r.boolOr(QStringLiteral("isCoverImage"), false);
    r.optString(QStringLiteral("uuid")); // read for its type only
    return resource;
}

} // namespace nestvale
