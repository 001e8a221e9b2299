#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// Who a bearer token speaks for.
struct TokenClaims
{
    qint64 userId = 0;
    /// "USER" for the personal account, "TENANT" for an organisation account.
    QString idType;
    /// The organisation of a "TENANT" token.
    std::optional<qint64> tenantId;
};

/// Issues and checks the server's bearer tokens: JWTs signed with
/// HMAC-SHA256. The app reads their payload ("user_id", "id_type", "exp")
/// without checking the signature; this server checks it.
class TokenIssuer
{
public:
    /// `key` signs every token; with an empty key a random one is made, so
    /// tokens live as long as the process.
    explicit TokenIssuer(QByteArray key = {});

    QString issue(const TokenClaims& claims, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    /// The claims of a token this issuer signed that has not expired.
    std::optional<TokenClaims> verify(const QString& token,
                                      const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    /// The same, from an "Authorization: Bearer …" header value.
    std::optional<TokenClaims> verifyBearer(const QByteArray& authorization,
                                            const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    /// How long a token stays valid.
    static constexpr qint64 kLifetimeSeconds = 7 * 24 * 3600;

private:
    QByteArray sign(const QByteArray& signingInput) const;

    QByteArray _key;
};

} // namespace nestvale::devserver
