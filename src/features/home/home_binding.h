#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The home tab's registrations, run by the dashboard's binding.
struct HomeBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
