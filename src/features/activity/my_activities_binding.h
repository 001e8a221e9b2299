#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/my-activities": registers MyActivitiesController lazily
/// with the app's ActivityRepository.
struct MyActivitiesBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
