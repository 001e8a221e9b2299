#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// A user's real-name verification record.
struct VerificationInfo
{
    QString realName;
    /// As the server gives it.
    QString gender;
    /// Absent when the server sent none or a text that is not a date.
    std::optional<QDateTime> birthday;
    QString idCardType;
    QString idCardNumber;
    QString status = QStringLiteral("NOT_VERIFIED");
    QString idCardFrontImgUri;
    QString idCardBackImgUri;

    static VerificationInfo fromJson(const QJsonValue& json);

    bool operator==(const VerificationInfo&) const = default;
};

} // namespace nestvale
