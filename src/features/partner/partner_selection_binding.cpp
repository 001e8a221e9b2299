/*
 * Registers two lazy factories for the partner entry. Each looks up its dependency when it runs,
 * so ApiClient and AuthService must be findable by then, and the registry captured by reference
 * must still exist.
 */
#include "partner_selection_binding.h"

#include "features/partner/partner_selection_controller.h"
#include "platform/http/api_client.h"
#include "repositories/partner_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void PartnerSelectionBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<PartnerRepository>(
        [&registry] { return std::make_unique<PartnerRepository>(*registry.find<ApiClient>()); });
    registry.lazyPut<PartnerSelectionController>(
        [&registry] { return std::make_unique<PartnerSelectionController>(*registry.find<AuthService>()); });
}

} // namespace nestvale
