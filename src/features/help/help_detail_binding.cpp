/*
 * Registers a lazy factory that builds HelpDetailController from the registry's repositories, the
 * configured base address and the route's argument. The argument is copied into the factory, which
 * may run after the route context is gone.
 */
#include "help_detail_binding.h"

#include "config/app_config.h"
#include "features/help/help_detail_controller.h"
#include "repositories/content_repository.h"
#include "repositories/geography_repository.h"

namespace nestvale {

void HelpDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<HelpDetailController>([&registry, argument = route.argument] {
        return std::make_unique<HelpDetailController>(*registry.find<ContentRepository>(),
                                                      *registry.find<GeographyRepository>(),
                                                      registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

} // namespace nestvale
