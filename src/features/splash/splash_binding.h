#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/splash": registers SplashController lazily.
struct SplashBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
