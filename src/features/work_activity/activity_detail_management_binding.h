#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/work/activity-detail-management": registers
/// ActivityDetailManagementController lazily with the app's
/// ActivityRepository and the route's argument (the activity's record).
struct ActivityDetailManagementBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
