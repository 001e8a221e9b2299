#pragma once

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// A stored file as the server describes it inside content, help and process
/// records. A `uri` that does not begin with "http" is a path under the
/// object store's public base; callers make it absolute.
struct Resource
{
    /// "IMAGE", "VIDEO", "FILE"; "UNKNOWN" when the server sent none.
    QString type = QStringLiteral("UNKNOWN");
    /// The object's path or full address (required).
    QString uri;
    bool isCoverImage = false;

    /// Throws ParseError when `uri` is missing or a value has the wrong type.
    static Resource fromJson(const QJsonValue& json);

    bool operator==(const Resource&) const = default;
};

} // namespace nestvale
