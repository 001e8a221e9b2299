#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/work-in-progress-detail": registers
/// WorkInProgressDetailController lazily with the route's help request.
struct WorkInProgressDetailBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
