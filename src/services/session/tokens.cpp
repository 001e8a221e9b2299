/*
 * Judges a token by its own claims, without asking the server: fits() builds on isLive(), and a
 * missing or unreadable token fails both.
 */
#include "tokens.h"

#include "platform/jwt/jwt_payload.h"
#include "services/session/session_state.h"

namespace nestvale::tokens {

QString kindOf(const Account& account)
{
    return account.type == SessionState::kBusiness ? QStringLiteral("TENANT") : QStringLiteral("USER");
}

bool isLive(const std::optional<QString>& token)
{
    if (!token) return false;
    const std::optional<JwtPayload> payload = JwtPayload::decode(*token);
    return payload && !payload->isExpired();
}

bool fits(const std::optional<QString>& token, const Account& account)
{
    if (!isLive(token)) return false;
    // isLive() has just decoded the same text, so this decode holds a value.
    return JwtPayload::decode(*token)->stringClaim(QStringLiteral("id_type")) == kindOf(account);
}

} // namespace nestvale::tokens
