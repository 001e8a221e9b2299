#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/help-detail": registers HelpDetailController lazily
/// with the app's content and geography repositories.
struct HelpDetailBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
