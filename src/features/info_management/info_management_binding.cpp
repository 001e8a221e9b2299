/*
 * Registers the factory that builds the page's controller from the content repository, content
 * state, clock and object-store address. The services are looked up when the factory runs, not at
 * registration; it keeps a reference to the registry, which must still exist then.
 */
#include "info_management_binding.h"

#include "config/app_config.h"
#include "features/content/content_state.h"
#include "features/info_management/info_management_controller.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"

namespace nestvale {

void InfoManagementBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<InfoManagementController>([&registry] {
        return std::make_unique<InfoManagementController>(*registry.find<ContentRepository>(),
                                                          *registry.find<ContentState>(), Clock::of(registry),
                                                          registry.find<AppConfig>()->ossBaseUrl());
    });
}

} // namespace nestvale
