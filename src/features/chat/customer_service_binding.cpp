/*
 * Registers the tenant repository and the controller built on it. The dependencies are looked up
 * inside the builders, so none is fetched while the route is being bound.
 */
#include "customer_service_binding.h"

#include "config/app_config.h"
#include "features/chat/customer_service_controller.h"
#include "platform/http/api_client.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void CustomerServiceBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<TenantRepository>([&registry] {
        // The auth service goes through tryFind whenever the callback runs, so building the
        // repository does not need it.
        return std::make_unique<TenantRepository>(*registry.find<ApiClient>(),
                                                  [reg = &registry] { return reg->tryFind<AuthService>(); });
    });
    // The argument is copied in, since the builder may outlive the `route` reference.
    registry.lazyPut<CustomerServiceController>([&registry, argument = route.argument] {
        return std::make_unique<CustomerServiceController>(*registry.find<TenantRepository>(),
                                                           *registry.find<AuthService>(), registry,
                                                           registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

} // namespace nestvale
