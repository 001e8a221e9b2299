#pragma once

#include <QJsonObject>
#include <QString>

/// The temporary object-store credentials the upload tests hand out, and the
/// store account that accepts them.
namespace nestvale::test::upload {

inline const QString kEndpoint = QStringLiteral("oss.test");
inline const QString kBucket = QStringLiteral("nestvale-media");
inline const QString kKeyId = QStringLiteral("STS.upload-key");
inline const QString kSecret = QStringLiteral("secret-value-never-logged");
inline const QString kToken = QStringLiteral("security-token-never-logged");
inline const QString kRegion = QStringLiteral("cn-test-1");

/// The credential request's `data` for uploads under `path`.
inline QJsonObject credentialJson(const QString& path)
{
    return QJsonObject{
        {"accessKeyId", kKeyId},
        {"accessKeySecret", kSecret},
        {"securityToken", kToken},
        {"region", kRegion},
        {"endpoint", kEndpoint},
        {"bucket", kBucket},
        {"path", path},
        {"expiration", "2099-01-01T00:00:00Z"},
    };
}

} // namespace nestvale::test::upload
