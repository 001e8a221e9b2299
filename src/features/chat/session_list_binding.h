#pragma once

#include "platform/navigation/route_definition.h"

#include <memory>

namespace nestvale {

class SessionListController;

/// The binding of "/session-list"; the dashboard registers the same
/// controller for its messages tab.
struct SessionListBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
    static std::unique_ptr<SessionListController> makeController(ServiceRegistry& registry);
};

} // namespace nestvale
