#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/work/activity-creation": registers
/// ActivityCreationController lazily with the app's activity and file
/// repositories and clock.
struct ActivityCreationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
