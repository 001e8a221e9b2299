#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding that every partner route of the applicant and of the platform
/// operator shares. Each registration is lazy and keeps a type that is
/// already registered, so a route opened over another partner route reuses
/// its repositories.
struct PartnerBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
