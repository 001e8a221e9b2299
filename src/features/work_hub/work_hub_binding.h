#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/work", which the dashboard's binding also runs for its
/// work tab: the card table the page shows, and the staff and help
/// management controllers, registered lazily for the pages the hub opens
/// (the hub itself never looks them up).
struct WorkHubBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
