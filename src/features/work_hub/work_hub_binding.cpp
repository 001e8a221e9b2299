/*
 * Registers lazy factories for the hub's cards and for the staff and help controllers. Each one
 * resolves its dependencies from the registry when it runs, not at registration, and holds that
 * registry by reference, so the registry must outlive them.
 */
#include "work_hub_binding.h"

#include "config/app_config.h"
#include "features/application_management/staff_management_controller.h"
#include "features/help_management/help_management_controller.h"
#include "features/work_hub/work_hub_cards.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void WorkHubBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // Named so that the bare flag at the end of the first registration can be read; the other two
    // leave it at its default.
    constexpr bool recreatable = true;
    registry.lazyPut<WorkHubCards>(
        [&registry] {
            // The route check is handed over as a function, so each call asks the router afresh
            // and the cards need not know it.
            return std::make_unique<WorkHubCards>(*registry.find<AuthService>(), [](const QString& route) {
                return Router::instance().has(route);
            });
        },
        recreatable);
    // The staff and help pages' controllers, made when their page first
    // looks them up; each page's own binding registers the same.
    registry.lazyPut<StaffManagementController>([&registry] {
        return std::make_unique<StaffManagementController>(*registry.find<TenantRepository>(),
                                                           *registry.find<AuthService>(),
                                                           registry.find<AppConfig>()->ossBaseUrl());
    });
    registry.lazyPut<HelpManagementController>([&registry] {
        return std::make_unique<HelpManagementController>(*registry.find<ContentRepository>(),
                                                          *registry.find<AuthService>());
    });
}

} // namespace nestvale
