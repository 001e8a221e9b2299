/*
 * Registers a factory that runs when the controller is first looked up; it holds the registry by
 * reference and dereferences both lookups, so the repository and the session must be registered by
 * then.
 */
#include "activity_management_binding.h"

#include "features/work_activity/activity_management_controller.h"
#include "repositories/activity_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void ActivityManagementBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<ActivityManagementController>([&registry] {
        return std::make_unique<ActivityManagementController>(*registry.find<ActivityRepository>(),
                                                              *registry.find<AuthService>());
    });
}

} // namespace nestvale
