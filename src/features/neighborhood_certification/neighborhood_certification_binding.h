#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/neighborhood-certification": registers
/// NeighborhoodCertificationController lazily with the user repository.
struct NeighborhoodCertificationBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// The binding of "/neighborhood-certification-approval": registers
/// NeighborhoodCertificationApprovalController lazily.
struct NeighborhoodCertificationApprovalBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
