/*
 * Splits a token at its dots, decodes the middle part and parses it as a JSON object; the other
 * two parts are only counted. The claim getters read that parsed object. The user id lookup
 * decodes first too, then returns to the token's text for the digits of a numeric id.
 */
#include "jwt_payload.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace nestvale {

namespace {
const QString kExp = QStringLiteral("exp");
}

JwtPayload::JwtPayload(QJsonObject claims) : _claims(std::move(claims)) {}

std::optional<JwtPayload> JwtPayload::decode(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[1].isEmpty()) return std::nullopt;
    // Base64url only: a "+" or "/" means this is not a JWT.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return JwtPayload(doc.object());
}

std::optional<QString> JwtPayload::stringClaim(const QString& name) const
{
    const QJsonValue v = _claims.value(name);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

bool JwtPayload::hasExpiry() const
{
    return _claims.contains(kExp);
}

std::optional<QDateTime> JwtPayload::expiry() const
{
    const QJsonValue v = _claims.value(kExp);
    // The finite check matters for the clamp below, which would pass a NaN through.
    if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
    const double ms = v.toDouble() * 1000.0;
    // Outside the range QDateTime can hold: treat as the far end of it.
    constexpr double limit = 8.0e15;
    // Clamped before the cast, since converting a double beyond qint64's range is undefined. An
    // "exp" of 1e300 thus becomes 8.0e15 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::clamp(ms, -limit, limit)), Qt::UTC);
}

bool JwtPayload::isExpired(const QDateTime& now) const
{
    if (!hasExpiry()) return false;
    const std::optional<QDateTime> at = expiry();
    // With "exp" known to be present, an empty result can only mean it was unusable, so it counts
    // as expired. An "exp" equal to now does not.
    return !at || *at < now;
}

QString JwtPayload::userIdOf(const QString& token)
{
    const std::optional<JwtPayload> payload = decode(token);
    if (!payload) return {};
    const QJsonValue id = payload->claims().value(QStringLiteral("user_id"));
    if (id.isString()) return id.toString();
    if (!id.isDouble()) return {};
    // A JSON number passes through a double, which loses digits of ids
    // above 2^53: take the digits as the token wrote them.
    const QByteArray json = QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                   QByteArray::Base64UrlEncoding);
    // The closing comma or brace makes the match cover a whole integer: 9007199254740993 is
    // captured digit by digit, while 1.5 or 1e3 does not match and takes the double below.
    static const QRegularExpression digits(QStringLiteral(R"("user_id"\s*:\s*(-?[0-9]+)\s*[,}])"));
    const QRegularExpressionMatch m = digits.match(QString::fromUtf8(json));
    if (m.hasMatch()) return m.captured(1);
    return QString::number(id.toDouble(), 'g', 17);
}

} // namespace nestvale
