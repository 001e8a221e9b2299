#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/notification": the notification repository (unless the
/// home page registered it already) and the page's controller.
struct NotificationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
