#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The content detail route's registrations.
struct FeedDetailBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
