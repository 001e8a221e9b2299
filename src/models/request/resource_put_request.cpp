#include "resource_put_request.h"

#include "models/support/json_reader.h"

namespace nestvale {

ResourcePutRequest ResourcePutRequest::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ResourcePutRequest"));
    ResourcePutRequest request;
    request.name = r.stringOr(QStringLiteral("name"), QString());
    request.originalName = r.stringOr(QStringLiteral("originalName"), QString());
    request.path = r.stringOr(QStringLiteral("path"), QString());
    request.size = r.intOr(QStringLiteral("size"), 0);
    request.resourceType = r.stringOr(QStringLiteral("resourceType"), QString());
    request.isCoverImage = r.optBool(QStringLiteral("isCoverImage"));
    request.uuid = r.optString(QStringLiteral("uuid"));
    return request;
}

json::Object ResourcePutRequest::toJson() const
{
    json::Object json{
        {"name", name}, {"originalName", originalName}, {"path", path},
        {"size", size}, {"resourceType", resourceType},
    };
    if (isCoverImage) json.insert(QStringLiteral("isCoverImage"), *isCoverImage);
    if (uuid) json.insert(QStringLiteral("uuid"), *uuid);
    return json;
}

} // namespace nestvale
