#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/work/activity-management": registers
/// ActivityManagementController lazily with the app's ActivityRepository
/// (the dashboard registers it) and the session.
struct ActivityManagementBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
