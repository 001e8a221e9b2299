#pragma once

#include "models/apply_user_model.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One user's sign-up for one activity item. The organiser's page also
/// builds one from its fields (a copy with another status).
struct ActivitySignUpModel
{
    qint64 id = 0;
    /// Absent when the server sent none or an unreadable one.
    std::optional<QDateTime> createTime;
    std::optional<QDateTime> updateTime;
    qint64 contentId = 0;
    qint64 activityId = 0;
    qint64 activityItemId = 0;
    /// The user who signed up; every field absent when the server sent no one.
    ApplyUserModel signupId;
    /// "PENDING", "CONFIRMED", "PAID", ...; "UNKNOWN" when missing.
    QString status = QStringLiteral("UNKNOWN");
    std::optional<QString> remark;

    static ActivitySignUpModel fromJson(const QJsonValue& json);

    bool operator==(const ActivitySignUpModel&) const = default;
};

} // namespace nestvale
