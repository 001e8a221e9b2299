#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/work", which the dashboard's binding also runs for its
/// work tab. The management pages' controllers that the hub's pages share
/// join it here as those pages are built; the card table the page shows is
/// registered beside them.
struct WorkHubBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
