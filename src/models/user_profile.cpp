/*
 * Converts a user's profile between the server's JSON and a struct, with helpers for gender, age
 * and date display. Reading is lenient for the scores and the verified flag but strict for the
 * other values, and fills in display defaults. Writing covers only part of the fields, so toJson
 * followed by fromJson does not restore a whole profile.
 */
#include "user_profile.h"

#include "models/support/json_reader.h"

#include <QJsonValue>

namespace nestvale {

namespace GenderUtil {

Gender fromText(const std::optional<QString>& text)
{
    if (!text) return Gender::unknown;
    const QString lower = text->toLower();
    if (lower == QLatin1String("male")) return Gender::male;
    if (lower == QLatin1String("female")) return Gender::female;
    return Gender::unknown;
}

QString name(Gender gender)
{
    switch (gender) {
    case Gender::male:
        return QStringLiteral("male");
    case Gender::female:
        return QStringLiteral("female");
    case Gender::unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

QString toString(Gender gender)
{
    return QStringLiteral("Gender.") + name(gender);
}

} // namespace GenderUtil

namespace {

// Scores arrive as numbers or as texts; anything that is not a whole
// number counts as 0 rather than failing the profile.
qint64 lenientCount(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull()) return 0;
    // A number with a fraction is not rounded: 12.5 counts as 0.
    if (value.isDouble()) return json::isInteger(value) ? value.toInteger() : 0;
    if (value.isString()) return json::parseInteger(value.toString()).value_or(0);
    return 0;
}

bool isTrue(const QJsonValue& value)
{
    // Only these two forms count: the number 1 and the text "TRUE" are both false.
    return (value.isBool() && value.toBool()) ||
           (value.isString() && value.toString() == QLatin1String("true"));
}

} // namespace

UserProfile UserProfile::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("UserProfile"));
    UserProfile p;
    p.id = r.intOr(QStringLiteral("id"), 0);
    p.username = r.stringOr(QStringLiteral("username"), QStringLiteral("未知"));
    p.nickname = r.stringOr(QStringLiteral("nickname"), QStringLiteral("未设置昵称"));
    p.email = r.optString(QStringLiteral("email"));
    p.mobile = r.optString(QStringLiteral("mobile"));
    p.avatarUri = r.optString(QStringLiteral("avatarUri"));
    p.gender = GenderUtil::fromText(r.optString(QStringLiteral("gender")));
    // An absent birthday stays unset, which age() and toFormattedString() both handle.
    if (const auto birthday = r.optString(QStringLiteral("birthday")))
        p.birthday = json::parseDateTime(*birthday);
    // The same key is read twice: here with a default for display, and below into adName, which
    // stays absent when the server sent none.
    p.countryOrRegion = r.stringOr(QStringLiteral("adName"), QStringLiteral("中国大陆"));
    p.creditScore = lenientCount(r.value(QStringLiteral("creditScore")));
    p.points = lenientCount(r.value(QStringLiteral("points")));
    // Either key is enough; a false under one does not override a true under the other.
    p.verified = isTrue(r.value(QStringLiteral("isVerified"))) || isTrue(r.value(QStringLiteral("verified")));
    p.adCode = r.optString(QStringLiteral("adCode"));
    p.adName = r.optString(QStringLiteral("adName"));
    return p;
}

json::Object UserProfile::toJson() const
{
    // adName is taken from countryOrRegion, so a profile read without a region writes the default
    // name, not null. An unknown gender is written as null, never as the text "unknown".
    return json::Object{
        {"nickname", nickname},
        {"email", email},
        {"gender", gender == Gender::unknown ? json::Value() : json::Value(GenderUtil::name(gender))},
        {"birthday",
         birthday ? json::Value(birthday->date().toString(QStringLiteral("yyyy-MM-dd"))) : json::Value()},
        {"adName", countryOrRegion},
        {"adCode", adCode},
    };
}

UserProfile UserProfile::empty()
{
    UserProfile p;
    p.nickname = QStringLiteral("加载中...");
    p.countryOrRegion = QStringLiteral("中国大陆");
    return p;
}

std::optional<int> UserProfile::age(QDate today) const
{
    if (!birthday) return std::nullopt;
    const QDate born = birthday->date();
    int years = today.year() - born.year();
    // The year difference is one too many until the birthday has come round. Born 2000-06-15, on
    // 2024-06-14: 24 minus 1 gives 23, and a day later 24.
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day())) --years;
    // A birthday after today would give a negative count, so it is reported as 0.
    return years < 0 ? 0 : years;
}

QString toFormattedString(const std::optional<QDateTime>& dateTime)
{
    if (!dateTime) return QStringLiteral("未设置");
    return dateTime->date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace nestvale
