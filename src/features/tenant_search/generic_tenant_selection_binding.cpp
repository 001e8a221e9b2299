/*
 * Registers the selection page's controller together with the organisation repository it reads
 * from, each built only when first needed.
 */
#include "generic_tenant_selection_binding.h"

#include "features/tenant_search/generic_tenant_selection_controller.h"
#include "platform/http/api_client.h"
#include "repositories/tenant_repository.h"

namespace nestvale {

void GenericTenantSelectionBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // The one registered at start-up stays in use.
    registry.lazyPut<TenantRepository>(
        [&registry] { return std::make_unique<TenantRepository>(*registry.find<ApiClient>()); });
    // The repository is looked up when the controller is built, so it gets whichever one the
    // registry holds by then.
    registry.lazyPut<GenericTenantSelectionController>(
        [&registry] { return std::make_unique<GenericTenantSelectionController>(*registry.find<TenantRepository>()); });
}

} // namespace nestvale
