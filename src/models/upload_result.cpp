/*
 * Writes an upload's stored metadata as a JSON object, each field under its own name.
 */
#include "upload_result.h"

namespace nestvale {

json::Object UploadResult::toJson() const
{
    return json::Object{
        {"url", url},   {"path", path},
        {"name", name}, {"originalName", originalName},
        {"size", size}, {"resourceType", resourceType},
        {"uuid", uuid},
    };
}

} // namespace nestvale
