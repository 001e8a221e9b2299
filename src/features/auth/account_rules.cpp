#include "account_rules.h"

#include "platform/jwt/jwt_payload.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace nestvale::AccountRules {

namespace {

bool matchesWhole(const QRegularExpression& re, const QString& text)
{
    return re.match(text).hasMatch();
}

} // namespace

bool isValidPhone(const QString& phone)
{
    // Anchored as a whole: "$" alone would also accept a trailing line break.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
    return matchesWhole(re, phone);
}

bool isValidEmail(const QString& email)
{
    // Local part: dot-separated runs without specials or white space, or a
    // quoted text; domain: a bracketed IPv4 address, or labels ending in a
    // top-level label of at least two letters.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(
            R"((?:[^<>()\[\]\\.,;:\s@"]+(?:\.[^<>()\[\]\\.,;:\s@"]+)*|".+"))"
            R"(@)"
            R"((?:\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\]|(?:[a-zA-Z0-9\-]+\.)+[a-zA-Z]{2,}))")),
        QRegularExpression::UseUnicodePropertiesOption);
    return matchesWhole(re, email);
}

QString phoneAccount(const QString& countryCode, const QString& phone)
{
    return QLatin1Char('+') + countryCode + phone;
}

QString encodeSecret(const QString& secret)
{
    return QString::fromLatin1(secret.toUtf8().toBase64());
}

bool hasPasswordLength(const QString& password)
{
    return password.size() >= 8 && password.size() <= 15;
}

bool hasLetter(const QString& password)
{
    return std::any_of(password.cbegin(), password.cend(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

bool hasDigit(const QString& password)
{
    return std::any_of(password.cbegin(), password.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace nestvale::AccountRules
