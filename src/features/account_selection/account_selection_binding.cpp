/*
 * Registers a factory for each of the two account pages' controllers, so nothing is built while
 * the bindings run.
 */
#include "account_selection_binding.h"

#include "features/account_selection/account_selection_controller.h"
#include "features/account_selection/service_account_selection_controller.h"
#include "services/auth_service.h"

namespace nestvale {

void AccountSelectionBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // The session is looked up when the factory runs, not at registration. The registry is
    // captured by reference and must outlive the factory.
    registry.lazyPut<AccountSelectionController>(
        [&registry] { return std::make_unique<AccountSelectionController>(*registry.find<AuthService>()); });
}

void ServiceAccountSelectionBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<ServiceAccountSelectionController>(
        [] { return std::make_unique<ServiceAccountSelectionController>(); });
}

} // namespace nestvale
