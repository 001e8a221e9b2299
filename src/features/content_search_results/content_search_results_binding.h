#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The search results page's registrations.
struct ContentSearchResultsBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
