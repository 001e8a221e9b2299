#pragma once

namespace nestvale {

/// Guards actions that need a signed-in user. Holds no state: every call
/// reads the session afresh.
class AuthGuardService
{
public:
    /// True while a bearer token is held. Otherwise opens the sign-in
    /// dialog (its confirm action opens the entry choice page on top of the
    /// current page) and answers false at once, without waiting for it.
    bool requireAuth();
};

} // namespace nestvale
