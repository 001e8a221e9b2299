/*
 * Issues and checks signed tokens in the JWT form header.payload.signature, using HMAC-SHA256. The
 * same key serves issue and verify, so a token is accepted only by an issuer holding the key that
 * signed it. Verification compares the signature first and reads the claims only after it matches.
 */
#include "dev_tokens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace nestvale::devserver {

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray encodePart(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
}

/// Equal lengths and bytes, in time independent of where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    // Collects the differing bits of all bytes without leaving the loop early; one differing byte
    // makes the result nonzero.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

TokenIssuer::TokenIssuer(QByteArray key) : _key(std::move(key))
{
    // Without a given key a random one is made, so tokens from an earlier run no longer verify.
    if (_key.isEmpty()) {
        _key.resize(32);
        QRandomGenerator::system()->generate(_key.begin(), _key.end());
    }
}

QByteArray TokenIssuer::sign(const QByteArray& signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, _key, QCryptographicHash::Sha256)
        .toBase64(kBase64Url);
}

QString TokenIssuer::issue(const TokenClaims& claims, const QDateTime& now) const
{
    QJsonObject payload{
        // A JSON number, as the server writes it; its digits stay exact past
        // 2^53 (the app reads them as written, not through a double).
        {"user_id", claims.userId},
        {"id_type", claims.idType},
        {"iat", now.toSecsSinceEpoch()},
        {"exp", now.toSecsSinceEpoch() + kLifetimeSeconds},
    };
    // Written as a string, unlike the user id, and verify reads it as one; without an organisation
    // the key is absent.
    if (claims.tenantId) payload.insert("tenant_id", QString::number(*claims.tenantId));
    const QByteArray input =
        encodePart(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}) + '.' + encodePart(payload);
    return QString::fromLatin1(input + '.' + sign(input));
}

std::optional<TokenClaims> TokenIssuer::verify(const QString& token, const QDateTime& now) const
{
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3 || !sameBytes(sign(parts[0] + '.' + parts[1]), parts[2])) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(parts[1], kBase64Url);
    if (!decoded) return std::nullopt;
    // Unreadable JSON gives an empty object, whose expiry reads as 0 and is refused below. A token
    // is still accepted in the very second it expires.
    const QJsonObject payload = QJsonDocument::fromJson(decoded.decoded).object();
    if (payload.value("exp").toInteger() < now.toSecsSinceEpoch()) return std::nullopt;
    TokenClaims claims;
    // Only a whole number; the parser keeps integers exact.
    claims.userId = payload.value("user_id").toInteger(0);
    // A missing, fractional or string user id has become 0 and is refused here.
    if (claims.userId <= 0) return std::nullopt;
    claims.idType = payload.value("id_type").toString();
    bool ok = false;
    if (payload.contains("tenant_id")) {
        claims.tenantId = payload.value("tenant_id").toString().toLongLong(&ok);
        // A present but unreadable organisation refuses the whole token instead of passing as one
        // without an organisation.
        if (!ok) return std::nullopt;
    }
    return claims;
}

std::optional<TokenClaims> TokenIssuer::verifyBearer(const QByteArray& authorization,
                                                     const QDateTime& now) const
{
    static const QByteArray kScheme = "Bearer ";
    // The scheme must match in case and include its space.
    if (!authorization.startsWith(kScheme)) return std::nullopt;
    return verify(QString::fromLatin1(authorization.mid(kScheme.size()).trimmed()), now);
}

} // namespace nestvale::devserver
