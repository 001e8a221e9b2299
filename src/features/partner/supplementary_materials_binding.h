#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// "/partner/supplementary-materials", after PartnerBinding: the materials
/// controller for the argument's application id and programme. Without an
/// id it tells the user and registers nothing.
struct SupplementaryMaterialsBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
