#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/help-management": registers HelpManagementController
/// lazily with the app's content repository and session.
struct HelpManagementBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
