#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/account-selection": registers AccountSelectionController lazily.
struct AccountSelectionBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// The binding of "/service-account-selection": registers
/// ServiceAccountSelectionController lazily.
struct ServiceAccountSelectionBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
