#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale::test {

/// A process record as the server sends it, with every required key.
inline QJsonObject processItemJson(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"createTime", "2024-05-01T08:00:00Z"},
                       {"updateTime", "2024-05-01T09:00:00Z"},
                       {"creatorId", 1},
                       {"helpId", 3},
                       {"helpProcessInstanceId", 4}};
}

/// A signature task for the publisher, not yet signed, with every required key.
inline QJsonObject signatureTaskJson(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"signIdType", "PUBLISHER"},
                       {"signUserId", 1},
                       {"signed", false},
                       {"mine", true},
                       {"helpId", 3},
                       {"helpProcessInstanceId", 4},
                       {"helpProcessInstanceItemId", 5},
                       {"helpSignatureId", 6},
                       {"signUserIdType", "USER"}};
}

} // namespace nestvale::test
