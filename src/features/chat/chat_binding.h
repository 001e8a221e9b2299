#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/chat": the chat's controller over the app's session,
/// IM service, store and file repository (registered here only when start-up
/// has not).
struct ChatBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
