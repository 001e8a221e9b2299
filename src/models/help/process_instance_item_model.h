#pragma once

#include "models/resource.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// One record of the handling of a help request.
struct ProcessInstanceItemModel
{
    qint64 id = 0;
    QDateTime createTime;
    QDateTime updateTime;
    qint64 creatorId = 0;
    std::optional<qint64> processorId;
    /// "NORMAL" or "FINISH".
    QString type = QStringLiteral("UNKNOWN");
    QString status = QStringLiteral("UNKNOWN");
    bool signed_ = false; ///< `signed` on the wire (a C++ keyword)
    std::optional<QString> content;
    /// Read leniently: a bad entry is skipped, a value that is no list is none.
    QList<Resource> resources;

    static ProcessInstanceItemModel fromJson(const QJsonValue& json);

    bool operator==(const ProcessInstanceItemModel&) const = default;
};

} // namespace nestvale
