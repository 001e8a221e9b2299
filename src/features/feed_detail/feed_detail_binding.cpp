/*
 * Registers the detail page's controller for lazy construction, with its services and a factory
 * for its video player.
 */
#include "feed_detail_binding.h"

#include "config/app_config.h"
#include "features/content/content_state.h"
#include "features/feed_detail/feed_detail_controller.h"
#include "platform/player/mpv_player.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void FeedDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The argument is copied into the closure because the factory runs after this call, when the
    // route context may be gone.
    registry.lazyPut<FeedDetailController>([&registry, argument = route.argument] {
        return std::make_unique<FeedDetailController>(
            *registry.find<ContentRepository>(), *registry.find<AuthService>(),
            *registry.find<ContentState>(), Clock::of(registry), registry.find<AppConfig>()->ossBaseUrl(),
            [] { return std::make_unique<MpvPlayer>(); }, argument);
    });
}

} // namespace nestvale
