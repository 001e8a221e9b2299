/*
 * Registers a factory for the controller that fetches the repository and the object store's base
 * address when it runs; the route's argument is copied into it, the registry held by reference.
 */
#include "activity_detail_management_binding.h"

#include "config/app_config.h"
#include "features/work_activity/activity_detail_management_controller.h"
#include "repositories/activity_repository.h"

namespace nestvale {

void ActivityDetailManagementBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<ActivityDetailManagementController>([&registry, argument = route.argument] {
        return std::make_unique<ActivityDetailManagementController>(
            *registry.find<ActivityRepository>(), registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

} // namespace nestvale
