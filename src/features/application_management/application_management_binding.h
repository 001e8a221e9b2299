#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/application-management": registers the join
/// applications' and the staff's controllers lazily, in that order, with the
/// organisation repository.
struct ApplicationManagementBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
    /// The page's two controllers.
    static QVariantMap pageProperties(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
