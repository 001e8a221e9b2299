#include "auth_service.h"

namespace nestvale {

SessionSnapshot& AuthService::snapshot()
{
    // Read and written on the UI thread only.
    static SessionSnapshot current;
    return current;
}

std::optional<QString> AuthService::currentToken()
{
    return snapshot().token;
}

std::optional<QString> AuthService::currentStatus()
{
    return snapshot().userStatus;
}

bool AuthService::isCurrentAccountTenant()
{
    return snapshot().isTenant;
}

void AuthService::publish(SessionSnapshot s)
{
    snapshot() = std::move(s);
}

void AuthService::clear()
{
    snapshot() = SessionSnapshot{};
}

} // namespace nestvale
