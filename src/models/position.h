#pragma once

#include "platform/json/json_writer.h"

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// A job position inside an organisation.
struct Position
{
    qint64 id = 0;
    qint64 tenantId = 0;
    QString positionName;
    QString positionCode;
    /// Built-in positions are protected by position management.
    bool builtin = false;
    bool enabled = true;

    static Position fromJson(const QJsonValue& json);
    /// The six keys in field order.
    json::Object toJson() const;

    bool operator==(const Position&) const = default;
};

} // namespace nestvale
