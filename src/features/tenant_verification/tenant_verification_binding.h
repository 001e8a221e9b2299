#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/tenant-verification": registers
/// TenantVerificationController lazily with the file and organisation
/// repositories.
struct TenantVerificationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
