#include "upload_result.h"

namespace nestvale {

QJsonObject UploadResult::toJson() const
{
    return QJsonObject{
        {QStringLiteral("url"), url},   {QStringLiteral("path"), path},
        {QStringLiteral("name"), name}, {QStringLiteral("originalName"), originalName},
        {QStringLiteral("size"), size}, {QStringLiteral("resourceType"), resourceType},
        {QStringLiteral("uuid"), uuid},
    };
}

} // namespace nestvale
