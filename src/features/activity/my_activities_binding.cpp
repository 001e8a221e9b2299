/*
 * Resolves the repository and the object-store base when the controller is built, not when the
 * binding runs, so both must be registered by that time.
 */
#include "my_activities_binding.h"

#include "config/app_config.h"
#include "features/activity/my_activities_controller.h"
#include "repositories/activity_repository.h"

namespace nestvale {

void MyActivitiesBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<MyActivitiesController>([&registry] {
        return std::make_unique<MyActivitiesController>(*registry.find<ActivityRepository>(),
                                        registry.find<AppConfig>()->ossBaseUrl());
    });
}

} // namespace nestvale
