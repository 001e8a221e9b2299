#pragma once

#include "models/apply_user_model.h"

#include <QJsonValue>
#include <QString>

namespace nestvale {

/// An application of a user to join an organisation.
struct JoinApplicationModel
{
    qint64 id = 0;
    ApplyUserModel applyUser;
    /// "MEMBER", "STAFF" or "VOLUNTEER".
    QString applyIdType;

    static JoinApplicationModel fromJson(const QJsonValue& json);

    bool operator==(const JoinApplicationModel&) const = default;
};

} // namespace nestvale
