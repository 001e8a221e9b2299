/*
 * Registers the tenant repository and the processing page's controller as lazy services whose
 * factories fetch what they need from the registry.
 */
#include "work_in_progress_detail_binding.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "features/help_processing/work_in_progress_detail_controller.h"
#include "repositories/content_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void WorkInProgressDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<TenantRepository>([&registry] {
        // The session is looked up whenever the callback runs, and tryFind allows for there being
        // none.
        return std::make_unique<TenantRepository>(*registry.find<ApiClient>(),
                                                  [reg = &registry] { return reg->tryFind<AuthService>(); });
    });
    // The argument is copied because the factory can run after `route` is gone.
    registry.lazyPut<WorkInProgressDetailController>([&registry, argument = route.argument] {
        return std::make_unique<WorkInProgressDetailController>(
            *registry.find<ContentRepository>(), *registry.find<TenantRepository>(), *registry.find<AuthService>(),
            registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

} // namespace nestvale
