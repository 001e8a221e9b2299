#pragma once

#include <QString>

#include <optional>

namespace nestvale {

/// What the REST client needs to know of the session, written by the session
/// service whenever its token, the user's status or the organisation flag
/// changes. Empty (a guest) until a session exists.
struct SessionSnapshot
{
    std::optional<QString> token;
    std::optional<QString> userStatus;
    bool isTenant = false;
};

/// The session of the app. For now only the part the REST client reads: the
/// three statics below, which answer from the published snapshot.
class AuthService
{
public:
    /// The bearer token of the session; nullopt for a guest.
    static std::optional<QString> currentToken();
    /// The signed-in user's account status ("PRE_DELETED", ...); nullopt when unknown.
    static std::optional<QString> currentStatus();
    /// Whether the current account is an organisation account.
    static bool isCurrentAccountTenant();

    /// Replaces the snapshot the statics answer from.
    static void publish(SessionSnapshot snapshot);
    /// Back to a guest.
    static void clear();

private:
    static SessionSnapshot& snapshot();
};

} // namespace nestvale
