#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The registrations of the page's route.
struct GenericTenantSelectionBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
