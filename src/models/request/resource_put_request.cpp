/*
 * Converts references to uploaded files from JSON or from an upload result, and writes them out
 * for request bodies.
 */
#include "resource_put_request.h"

#include "models/support/json_reader.h"
#include "models/upload_result.h"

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
    // The two optional fields stay unset when missing, so reading and writing back adds no key for
    // them.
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
    // Tests presence, not value: a flag set to false is still written as false.
    if (isCoverImage) json.insert(QStringLiteral("isCoverImage"), *isCoverImage);
    if (uuid) json.insert(QStringLiteral("uuid"), *uuid);
    return json;
}

// Takes the type from the caller and stores it unchecked. The cover flag and uuid stay unset, so
// toJson() on the result writes exactly five keys unless the caller sets them.
ResourcePutRequest ResourcePutRequest::of(const UploadResult& upload, QString resourceType)
{
    ResourcePutRequest entry;
    entry.name = upload.name;
    entry.originalName = upload.originalName;
    entry.path = upload.path;
    entry.size = upload.size;
    entry.resourceType = std::move(resourceType);
    return entry;
}

} // namespace nestvale
