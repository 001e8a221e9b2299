#pragma once

#include "platform/json/json_writer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// A user's gender, in this order.
enum class Gender
{
    male,
    female,
    unknown
};

namespace GenderUtil {
/// "male"/"female" in any case; every other text, and none, is unknown.
Gender fromText(const std::optional<QString>& text);
/// "male", "female", "unknown".
QString name(Gender gender);
/// "Gender.male", ...
QString toString(Gender gender);
} // namespace GenderUtil

/// The profile of a user as the server describes it.
struct UserProfile
{
    qint64 id = 0;
    QString username;
    QString nickname;
    std::optional<QString> email;
    std::optional<QString> mobile;
    /// A path or a full address, as the server gives it.
    std::optional<QString> avatarUri;
    Gender gender = Gender::unknown;
    std::optional<QDateTime> birthday;
    /// The region's display name (key `adName`, with a default).
    QString countryOrRegion;
    qint64 creditScore = 0;
    qint64 points = 0;
    bool verified = false;
    std::optional<QString> adCode;
    /// The region name exactly as the server sent it.
    std::optional<QString> adName;

    /// Throws ParseError on a value of the wrong type.
    static UserProfile fromJson(const QJsonValue& json);
    /// nickname, email, gender, birthday (date only), adName (from
    /// countryOrRegion), adCode; absent values as null.
    json::Object toJson() const;
    /// The placeholder shown while a profile loads.
    static UserProfile empty();

    /// Whole years on `today`; absent without a birthday, never negative.
    std::optional<int> age(QDate today = QDate::currentDate()) const;

    bool operator==(const UserProfile&) const = default;
};

/// "未设置" for no date, else "yyyy-MM-dd".
QString toFormattedString(const std::optional<QDateTime>& dateTime);

} // namespace nestvale
