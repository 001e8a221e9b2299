#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/verification": registers VerificationController lazily.
struct VerificationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
