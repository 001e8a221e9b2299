#pragma once

#include "models/account.h"

#include <QString>

#include <optional>

namespace nestvale::tokens {

/// The kind a token for this account is requested and issued for: "TENANT" or "USER".
QString kindOf(const Account& account);
/// Present, readable and not run out. The claims are not signed for us: they
/// only tell whether asking the server for a new token is worth it.
bool isLive(const std::optional<QString>& token);
/// Live and issued for the account's kind.
bool fits(const std::optional<QString>& token, const Account& account);

} // namespace nestvale::tokens
