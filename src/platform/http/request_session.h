#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace nestvale {

/// What the REST client reads of the session for each request.
struct SessionSnapshot
{
    std::optional<QString> token;
    std::optional<QString> userStatus;
    bool isTenant = false;
};

/// Where the REST client finds the session. The session service installs
/// itself as the source; without one every request is a guest's. Keeps the
/// transport free of the session's own types.
class RequestSession
{
public:
    using Source = std::function<SessionSnapshot()>;

    /// The session as it stands now.
    static SessionSnapshot current();
    static void setSource(Source source);
};

} // namespace nestvale
