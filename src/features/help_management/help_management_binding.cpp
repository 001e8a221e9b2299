/*
 * Registers a lazy factory that builds HelpManagementController from the registry's
 * ContentRepository and AuthService, both looked up when the factory runs; the registry must
 * outlive it.
 */
#include "help_management_binding.h"

#include "features/help_management/help_management_controller.h"
#include "repositories/content_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void HelpManagementBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<HelpManagementController>([&registry] {
        return std::make_unique<HelpManagementController>(*registry.find<ContentRepository>(),
                                                          *registry.find<AuthService>());
    });
}

} // namespace nestvale
