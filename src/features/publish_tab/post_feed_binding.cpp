/*
 * Gathers the publish tab controller's dependencies from the registry and hands ownership to the
 * caller.
 */
#include "post_feed_binding.h"

#include "config/app_config.h"
#include "features/content/content_state.h"
#include "features/publish_tab/post_feed_controller.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "services/auth_service.h"

namespace nestvale {

std::unique_ptr<PostFeedController> PostFeedBinding::makeController(ServiceRegistry& registry)
{
    AuthService* session = registry.find<AuthService>();
    // Both answers are functions, not stored values, so a sign-in or account change after
    // construction is seen at the next call. The captured session pointer must stay valid as long
    // as they are used.
    PostFeedController::Session follows{[session] { return session->isTenant(); },
                                          [session] { return session->token().has_value(); }};
    return std::make_unique<PostFeedController>(
        *registry.find<ContentRepository>(), std::move(follows), Clock::of(registry),
        registry.find<AppConfig>()->ossBaseUrl(), *registry.find<ContentState>());
}

} // namespace nestvale
