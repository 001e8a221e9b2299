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

QString userIdOf(const QString& token)
{
    const std::optional<JwtPayload> payload = JwtPayload::decode(token);
    if (!payload) return {};
    const QJsonValue id = payload->claims().value(QStringLiteral("user_id"));
    if (id.isString()) return id.toString();
    if (!id.isDouble()) return {};
    // A JSON number passes through a double, which loses digits of ids
    // above 2^53: take the digits as the token wrote them.
    const QByteArray json = QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                   QByteArray::Base64UrlEncoding);
    static const QRegularExpression digits(QStringLiteral(R"("user_id"\s*:\s*(-?[0-9]+)\s*[,}])"));
    const QRegularExpressionMatch m = digits.match(QString::fromUtf8(json));
    if (m.hasMatch()) return m.captured(1);
    return QString::number(id.toDouble(), 'g', 17);
}

} // namespace nestvale::AccountRules
