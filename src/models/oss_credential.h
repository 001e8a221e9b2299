#pragma once

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// Temporary object-store credentials for one upload. They live only for
/// that upload: never stored, logged or shown.
struct OssCredential
{
    QString accessKeyId;
    QString accessKeySecret;
    QString securityToken;
    QString region;
    /// The store's host name without the bucket.
    QString endpoint;
    /// Prefixed to the endpoint as a host label.
    QString bucket;
    /// Key prefix for this kind of upload, with or without a leading "/".
    QString path;

    /// Every key, and `expiration` (read, not kept), must be a text; throws
    /// ParseError otherwise.
    static OssCredential fromJson(const QJsonValue& json);
};

} // namespace nestvale
