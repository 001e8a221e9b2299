/*
 * Registers the search page's controller lazily, together with the argument its route was opened
 * with.
 */
#include "tenant_search_binding.h"

#include "features/tenant_search/tenant_search_controller.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void TenantSearchBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The argument is copied into the factory, since `route` may be gone by the time it runs.
    registry.lazyPut<TenantSearchController>([&registry, argument = route.argument] {
        return std::make_unique<TenantSearchController>(*registry.find<TenantRepository>(),
                                                        *registry.find<AuthService>(), argument);
    });
}

} // namespace nestvale
