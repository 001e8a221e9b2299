/*
 * Registers a lazy factory that builds the position page's controller from the organisation
 * repository and the session.
 */
#include "position_management_binding.h"

#include "features/position_management/position_management_controller.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void PositionManagementBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // The registry is captured by reference, so it must outlive this factory.
    registry.lazyPut<PositionManagementController>([&registry] {
        return std::make_unique<PositionManagementController>(*registry.find<TenantRepository>(),
                                                              *registry.find<AuthService>());
    });
}

} // namespace nestvale
