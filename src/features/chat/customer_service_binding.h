#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/customer-service".
struct CustomerServiceBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
