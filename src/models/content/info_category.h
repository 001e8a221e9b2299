#pragma once

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// An article category offered when publishing.
struct InfoCategory
{
    qint64 id = 0;
    QString name = QStringLiteral("未命名分类");
    /// Sent as the publication's category code.
    QString code;

    /// `id` is required; `description`, `parentId` and `sort` are checked, not kept.
    static InfoCategory fromJson(const QJsonValue& json);

    bool operator==(const InfoCategory&) const = default;
};

} // namespace nestvale
