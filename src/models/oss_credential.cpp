/*
 * Reads temporary upload credentials from JSON, all or nothing: one missing or non-text key aborts
 * the parse, so a caller gets no partly filled credential.
 */
#include "oss_credential.h"

#include "models/support/json_reader.h"

namespace nestvale {

OssCredential OssCredential::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("OssCredential"));
    OssCredential c;
    c.accessKeyId = r.requiredString(QStringLiteral("accessKeyId"));
    c.accessKeySecret = r.requiredString(QStringLiteral("accessKeySecret"));
    c.securityToken = r.requiredString(QStringLiteral("securityToken"));
    c.region = r.requiredString(QStringLiteral("region"));
    c.endpoint = r.requiredString(QStringLiteral("endpoint"));
    c.bucket = r.requiredString(QStringLiteral("bucket"));
    c.path = r.requiredString(QStringLiteral("path"));
    // Demanded but dropped: the record gives its holder no expiry to check.
    r.requiredString(QStringLiteral("expiration"));
    return c;
}

} // namespace nestvale
