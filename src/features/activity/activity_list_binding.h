#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/activity-list", also run by the home page's binding for
/// its activity tab: registers ActivityListController lazily with the app's
/// ActivityRepository. A registration made already is kept, so the tab and
/// the route share one controller.
struct ActivityListBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
