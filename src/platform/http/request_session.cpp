#include "request_session.h"

namespace nestvale {

namespace {
RequestSession::Source& source()
{
    // Read and written on the UI thread only.
    static RequestSession::Source s;
    return s;
}
} // namespace

SessionSnapshot RequestSession::current()
{
    return source() ? source()() : SessionSnapshot{};
}

void RequestSession::setSource(Source s)
{
    source() = std::move(s);
}

} // namespace nestvale
