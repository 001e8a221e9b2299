/*
 * Registers the controllers of the three registration pages. Each binding only names its page
 * type; registerPage supplies the factory and adds the one for the region picker.
 */
#include "registration_binding.h"

#include "features/geography/geography_binding.h"
#include "features/registration/service_account_registrations.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

namespace {

/// Every registration page opens the region picker.
template <typename Page> void registerPage(ServiceRegistry& registry, const RouteContext& route)
{
    // The registry is captured by reference and asked for the three services only when the page is
    // built. It must therefore outlive this factory, and the services must be registered by then,
    // since the results are dereferenced at once.
    registry.lazyPut<Page>([&registry] {
        return std::make_unique<Page>(*registry.find<TenantRepository>(), *registry.find<FileRepository>(),
                                      *registry.find<AuthService>());
    });
    GeographyBinding::pickerFactory(registry, route);
}

} // namespace

void GroupAccountRegisterBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registerPage<GroupAccountRegisterController>(registry, route);
}

void BusinessTenantRegisterBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registerPage<BusinessTenantRegisterController>(registry, route);
}

void OrganizationRegisterBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registerPage<OrganizationRegisterController>(registry, route);
}

} // namespace nestvale
