/*
 * Wires up the search results page. It registers two factories with the registry, and the
 * controller's factory looks up the activity repository registered just before it.
 */
#include "content_search_results_binding.h"

#include "config/app_config.h"
#include "features/blocking/block_controller.h"
#include "features/content/content_state.h"
#include "features/content_search_results/content_search_results_controller.h"
#include "platform/http/api_client.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void ContentSearchResultsBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The lambda keeps a reference to the registry, so the registry must outlive the registration.
    registry.lazyPut<ActivityRepository>(
        [&registry] { return std::make_unique<ActivityRepository>(*registry.find<ApiClient>()); });
    // The route's argument is captured by value because `route` is only a reference for this call.
    // `blocker` and `state` use tryFind and may be null; the controller takes them as pointers for
    // that reason.
    registry.lazyPut<ContentSearchResultsController>([&registry, argument = route.argument] {
        return std::make_unique<ContentSearchResultsController>(
            ContentSearchResultsController::Dependencies{
                .contents = *registry.find<ContentRepository>(),
                .activities = *registry.find<ActivityRepository>(),
                .session = *registry.find<AuthService>(),
                .clock = Clock::of(registry),
                .objectStoreBase = registry.find<AppConfig>()->ossBaseUrl(),
                .blocker = registry.tryFind<BlockController>(),
                .state = registry.tryFind<ContentState>(),
            },
            argument);
    });
}

} // namespace nestvale
