#pragma once

#include "platform/json/json_writer.h"

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// A category of help requests.
struct HelpCategoryModel
{
    QString code;
    QString name = QStringLiteral("未知分类");
    qint64 orderNumber = 0;
    bool enabled = false;

    static HelpCategoryModel fromJson(const QJsonValue& json);
    /// code, name, orderNumber, enabled.
    json::Object toJson() const;

    bool operator==(const HelpCategoryModel&) const = default;
};

} // namespace nestvale
