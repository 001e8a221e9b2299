#include "partner_binding.h"

#include "config/app_config.h"
#include "features/partner/my_partner_applications_controller.h"
#include "features/partner/partner_application_controller.h"
#include "features/partner/partner_tenant_selection_controller.h"
#include "features/partner_review/partner_list_controller.h"
#include "features/partner_review/platform_partner_applications_controller.h"
#include "platform/http/api_client.h"
#include "platform/navigation/router.h"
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

    // The form reads the path parameters of the route it is built for, which
    // need not be the route whose binding registered it (the picker's).
    registry.lazyPut<PartnerApplicationController>([&registry] {
        const RouteContext* context = Router::instance().currentContext();
        return std::make_unique<PartnerApplicationController>(
            *registry.find<PartnerRepository>(), *registry.find<FileRepository>(), *registry.find<TenantRepository>(),
            context ? context->params : QVariantMap{});
    });

    // The operator's filtered list.
    registry.lazyPut<PartnerListController>(
        [&registry] { return std::make_unique<PartnerListController>(*registry.find<PartnerRepository>()); });

    registry.lazyPut<MyPartnerApplicationsController>(
        [&registry] { return std::make_unique<MyPartnerApplicationsController>(*registry.find<PartnerRepository>()); });

    // The operator's investment review list.
    registry.lazyPut<PlatformPartnerApplicationsController>([&registry] {
        return std::make_unique<PlatformPartnerApplicationsController>(*registry.find<PartnerRepository>(),
                                                                       *registry.find<AuthService>());
    });

    registry.lazyPut<PartnerTenantSelectionController>([&registry] {
        return std::make_unique<PartnerTenantSelectionController>(*registry.find<TenantRepository>(),
                                                                  *registry.find<ApiClient>());
    });
}

} // namespace nestvale
