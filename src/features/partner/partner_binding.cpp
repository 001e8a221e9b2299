#include "partner_binding.h"

#include "config/app_config.h"
#include "features/partner_review/partner_list_controller.h"
#include "features/partner_review/platform_partner_applications_controller.h"
#include "platform/http/api_client.h"
#include "repositories/file_repository.h"
#include "repositories/partner_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void PartnerBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // The order is fixed: the repositories first, then the controllers of
    // the application form, the review list, the applicant's list, the
    // operator's list and the community picker.
    registry.lazyPut<FileRepository>(
        [&registry] { return std::make_unique<FileRepository>(*registry.find<ApiClient>(), *registry.find<AppConfig>()); });
    registry.lazyPut<PartnerRepository>(
        [&registry] { return std::make_unique<PartnerRepository>(*registry.find<ApiClient>()); });
    registry.lazyPut<TenantRepository>([&registry] {
        return std::make_unique<TenantRepository>(*registry.find<ApiClient>(),
                                                  [reg = &registry] { return reg->tryFind<AuthService>(); });
    });

    // 5: the operator's filtered list.
    registry.lazyPut<PartnerListController>(
        [&registry] { return std::make_unique<PartnerListController>(*registry.find<PartnerRepository>()); });

    // 7: the operator's investment review list.
    registry.lazyPut<PlatformPartnerApplicationsController>([&registry] {
        return std::make_unique<PlatformPartnerApplicationsController>(*registry.find<PartnerRepository>(),
                                                                       *registry.find<AuthService>());
    });
}

} // namespace nestvale
