#pragma once

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// A content category that an organisation defines for itself.
struct CustomContentCategory
{
    qint64 id = 0;
    /// The category's name.
    QString customCategory;

    /// `id` and `order` (read, not kept) are required.
    static CustomContentCategory fromJson(const QJsonValue& json);

    bool operator==(const CustomContentCategory&) const = default;
};

} // namespace nestvale
