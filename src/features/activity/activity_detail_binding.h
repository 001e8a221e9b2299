#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/activity-detail": registers ActivityDetailController
/// lazily with the app's ActivityRepository (the dashboard registers it)
/// and the route's argument.
struct ActivityDetailBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
