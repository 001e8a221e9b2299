#pragma once

#include <QJsonValue>

namespace nestvale {

/// One organisation's handling of one help request.
struct ProcessInstanceModel
{
    qint64 id = 0;

    /// `createTime` and `updateTime` (checked, not kept) are required dates.
    static ProcessInstanceModel fromJson(const QJsonValue& json);

    bool operator==(const ProcessInstanceModel&) const = default;
};

} // namespace nestvale
