/*
 * Defers building the activity list's controller until it is looked up; only then does the lambda
 * resolve the repository and the object-store base from the registry.
 */
#include "activity_list_binding.h"

#include "config/app_config.h"
#include "features/activity/activity_list_controller.h"
#include "repositories/activity_repository.h"

namespace nestvale {

void ActivityListBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<ActivityListController>(
        [&registry] {
            return std::make_unique<ActivityListController>(*registry.find<ActivityRepository>(),
                                        registry.find<AppConfig>()->ossBaseUrl());
        },
        true);
}

} // namespace nestvale
