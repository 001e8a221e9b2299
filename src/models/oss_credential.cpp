#include "oss_credential.h"

#include "models/support/json_fields.h"

namespace nestvale {

OssCredential OssCredential::fromJson(const QJsonValue& json)
{
    const JsonFields f(json, QStringLiteral("OssCredential"));
    OssCredential c;
    c.accessKeyId = f.text(QStringLiteral("accessKeyId"));
    c.accessKeySecret = f.text(QStringLiteral("accessKeySecret"));
    c.securityToken = f.text(QStringLiteral("securityToken"));
    c.region = f.text(QStringLiteral("region"));
    c.endpoint = f.text(QStringLiteral("endpoint"));
    c.bucket = f.text(QStringLiteral("bucket"));
    c.path = f.text(QStringLiteral("path"));
    (void)f.text(QStringLiteral("expiration"));
    return c;
}

} // namespace nestvale
