/*
 * Tells the registry how to build the activity detail page's controller from the app's shared
 * services and the route's argument.
 */
#include "activity_detail_binding.h"

#include "config/app_config.h"
#include "features/activity/activity_detail_controller.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void ActivityDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The argument is copied into the factory because it runs later; the registry is held by
    // reference and must outlive it.
    registry.lazyPut<ActivityDetailController>([&registry, argument = route.argument] {
        return std::make_unique<ActivityDetailController>(
            *registry.find<ActivityRepository>(), *registry.find<AuthService>(), Clock::of(registry),
            registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

} // namespace nestvale
