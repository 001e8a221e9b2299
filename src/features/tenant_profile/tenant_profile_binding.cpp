/*
 * Registers the activity repository and the controller of the organisation profile page. The
 * controller's factory looks up its dependencies only when it runs, among them the activity
 * repository registered just before it.
 */
#include "tenant_profile_binding.h"

#include "config/app_config.h"
#include "features/content/content_state.h"
#include "features/tenant_profile/tenant_profile_controller.h"
#include "platform/http/api_client.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

void TenantProfileBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<ActivityRepository>(
        [&registry] { return std::make_unique<ActivityRepository>(*registry.find<ApiClient>()); });
    // The route's argument is copied into the factory, while the registry is held by reference and
    // must outlive it. The content state is looked up with tryFind because the page also works
    // without one: the controller checks that pointer for null before each use.
    registry.lazyPut<TenantProfileController>([&registry, argument = route.argument] {
        return std::make_unique<TenantProfileController>(
            TenantProfileController::Dependencies{
                .tenants = *registry.find<TenantRepository>(),
                .contents = *registry.find<ContentRepository>(),
                .activities = *registry.find<ActivityRepository>(),
                .session = *registry.find<AuthService>(),
                .categories = *registry.find<CustomContentCategoryRepository>(),
                .database = *registry.find<AppDatabase>(),
                .clock = Clock::of(registry),
                .objectStoreBase = registry.find<AppConfig>()->ossBaseUrl(),
                .state = registry.tryFind<ContentState>(),
            },
            argument);
    });
}

} // namespace nestvale
