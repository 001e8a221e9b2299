/*
 * Registers the editing page's controller with the services it needs and passes the route's
 * argument on unchecked, so the controller decides whether it holds a usable record.
 */
#include "tenant_profile_edit_binding.h"

#include "features/tenant_profile/tenant_profile_edit_controller.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void TenantProfileEditBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The factory keeps its own copy of the argument, so it needs nothing from `route` once this
    // call has returned.
    registry.lazyPut<TenantProfileEditController>([&registry, argument = route.argument] {
        return std::make_unique<TenantProfileEditController>(
            *registry.find<TenantRepository>(), *registry.find<FileRepository>(), *registry.find<AuthService>(),
            *registry.find<UserRepository>(), argument);
    });
}

} // namespace nestvale
