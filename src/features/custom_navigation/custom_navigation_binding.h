#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/custom-navigation": registers CustomNavigationController
/// lazily with the app's database.
struct CustomNavigationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
