#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/info-management": registers InfoManagementController lazily.
struct InfoManagementBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
