#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/blocking": registers BlockingListController lazily
/// with the app's UserRepository.
struct BlockingListBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
