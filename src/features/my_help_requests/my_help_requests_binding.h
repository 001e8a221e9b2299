#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/my-help-requests": registers MyHelpRequestsController
/// lazily with the app's content repository.
struct MyHelpRequestsBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
