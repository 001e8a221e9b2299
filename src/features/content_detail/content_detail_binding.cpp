/*
 * Registers how the content detail page's controller is built from the registry's services and the
 * route's argument.
 */
#include "content_detail_binding.h"

#include "config/app_config.h"
#include "features/content_detail/content_detail_controller.h"
#include "features/content_detail/ip_place_lookup.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void ContentDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The argument is copied because the factory may run after this call has returned and the
    // route is gone. The registry is captured by reference and must outlive the factory.
    registry.lazyPut<ContentDetailController>([&registry, argument = route.argument] {
        return std::make_unique<ContentDetailController>(
            *registry.find<ContentRepository>(), *registry.find<AuthService>(),
            registry.tryFind<IpPlaceLookup>(), Clock::of(registry), registry.find<AppConfig>()->ossBaseUrl(),
            argument);
    });
}

} // namespace nestvale
