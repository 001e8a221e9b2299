#pragma once

#include "platform/json/json_writer.h"

#include <QString>

namespace nestvale {

/// What an upload stored: the object's address and the metadata callers put
/// into their own requests (as a ResourcePutRequest, or as a map of these keys).
struct UploadResult
{
    /// "https://" + bucket + "." + endpoint + "/" + object key.
    QString url;
    /// "/" + object key.
    QString path;
    /// The new UUID followed by the local file's extension.
    QString name;
    /// The local file's name, extension included.
    QString originalName;
    qint64 size = 0;
    /// The caller's type when given, else "IMAGE", "VIDEO" or "FILE" by MIME type.
    QString resourceType;
    QString uuid;

    /// The seven keys in this order: url, path, name, originalName, size,
    /// resourceType, uuid.
    json::Object toJson() const;

    bool operator==(const UploadResult&) const = default;
};

} // namespace nestvale
