/*
 * Registers the page's two controllers without building them, then hands both to the page as
 * properties. dependencies has to run first, because pageProperties looks up what it registered,
 * and that lookup is what constructs the controllers.
 */
#include "application_management_binding.h"

#include "config/app_config.h"
#include "features/application_management/application_management_controller.h"
#include "features/application_management/staff_management_controller.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void ApplicationManagementBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<ApplicationManagementController>([&registry] {
        return std::make_unique<ApplicationManagementController>(*registry.find<TenantRepository>(),
                                                                 *registry.find<AuthService>(),
                                                                 registry.find<AppConfig>()->ossBaseUrl());
    });
    registry.lazyPut<StaffManagementController>([&registry] {
        return std::make_unique<StaffManagementController>(*registry.find<TenantRepository>(),
                                                           *registry.find<AuthService>(),
                                                           registry.find<AppConfig>()->ossBaseUrl());
    });
}

// The staff's controller goes under the plain name "controller", the applications' under
// "applicationsController"; the page reads them by these keys.
QVariantMap ApplicationManagementBinding::pageProperties(ServiceRegistry& registry, const RouteContext&)
{
    // The casts make each variant hold a QObject pointer instead of a pointer to the concrete
    // class.
    return {{QStringLiteral("controller"),
             QVariant::fromValue(static_cast<QObject*>(registry.find<StaffManagementController>()))},
            {QStringLiteral("applicationsController"),
             QVariant::fromValue(static_cast<QObject*>(registry.find<ApplicationManagementController>()))}};
}

} // namespace nestvale
