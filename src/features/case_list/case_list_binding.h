#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/case-list": registers CaseListController lazily.
struct CaseListBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
