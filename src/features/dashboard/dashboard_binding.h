#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/dashboard": what its tab pages need. A type registered
/// at start-up keeps that registration; the rest are re-created at their next
/// lookup after the dashboard route is gone. Each tab page's own
/// registrations are added here, in their place, when the page is built.
struct DashboardBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
    /// The page's `controller` and its tab pages' controllers (`tabControllers`, by tab key).
    static QVariantMap pageProperties(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
