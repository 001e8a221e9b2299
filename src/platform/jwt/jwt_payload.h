#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace nestvale {

/// The claims of a JWT, read without checking its signature. Good for local
/// bookkeeping only (which kind of account a token was issued for, whether
/// it has run out); never base an access decision on them: the server checks
/// the token itself.
class JwtPayload
{
public:
    /// The payload of a token of three "."-separated parts whose middle part
    /// is Base64url (padded or not) of a JSON object; none for anything else.
    static std::optional<JwtPayload> decode(const QString& token);
    /// The "user_id" claim as text, digits exact past 2^53; empty when the
    /// token has none or does not decode.
    static QString userIdOf(const QString& token);

    const QJsonObject& claims() const { return _claims; }
    /// The claim when it is a JSON string; none when absent or of another kind.
    std::optional<QString> stringClaim(const QString& name) const;

    /// Whether the token carries an "exp" claim at all.
    bool hasExpiry() const;
    /// "exp" (seconds since the epoch) as a time; none when absent or not a number.
    std::optional<QDateTime> expiry() const;
    /// True when "exp" lies before `now`. An "exp" that is not a number
    /// counts as run out; a token without "exp" never runs out.
    bool isExpired(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

private:
    explicit JwtPayload(QJsonObject claims);
    QJsonObject _claims;
};

} // namespace nestvale
