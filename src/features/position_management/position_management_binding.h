#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/position-management": registers
/// PositionManagementController lazily with the organisation repository.
struct PositionManagementBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
