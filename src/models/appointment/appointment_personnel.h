#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// A staff member whom users can book.
struct AppointmentPersonnel
{
    qint64 userId = 0;
    QString userNickname = QStringLiteral("未知人员");
    /// A path as the server gives it.
    std::optional<QString> userAvatarUri;

    /// Reads the nested `tenantUser` (missing: every field takes its
    /// default); `position` is checked, not kept.
    static AppointmentPersonnel fromJson(const QJsonValue& json);

    bool operator==(const AppointmentPersonnel&) const = default;
};

} // namespace nestvale
