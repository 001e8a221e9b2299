#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/signature": registers SignatureController lazily with
/// the route's signature task.
struct SignatureBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
