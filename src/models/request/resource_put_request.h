#pragma once

#include "platform/json/json_writer.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

struct UploadResult;

/// The reference to an uploaded file that request bodies carry. An upload
/// result converts directly: `ResourcePutRequest::fromJson(json::toQt(result.toJson()))`.
struct ResourcePutRequest
{
    QString name;
    QString originalName;
    QString path;
    qint64 size = 0;
    /// "IMAGE", "VIDEO" or "FILE".
    QString resourceType;
    std::optional<bool> isCoverImage;
    std::optional<QString> uuid;

    /// Missing keys take their defaults (optional ones stay absent); a
    /// present value of the wrong type throws ParseError. Other keys (an
    /// upload result's `url`) are ignored.
    static ResourcePutRequest fromJson(const QJsonValue& json);
    /// The entry of an uploaded file: its name, original name, path and
    /// size, with `resourceType`; no cover flag and no uuid.
    static ResourcePutRequest of(const UploadResult& upload, QString resourceType);
    /// The five fields always, in field order; then `isCoverImage` and
    /// `uuid` only when present.
    json::Object toJson() const;

    bool operator==(const ResourcePutRequest&) const = default;
};

} // namespace nestvale
