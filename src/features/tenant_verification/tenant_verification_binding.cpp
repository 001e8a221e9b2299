/*
 * Registers the organisation verification controller lazily; its factory looks up both
 * repositories and the session when it runs. The controller keeps them as references, so they must
 * outlive it.
 */
#include "tenant_verification_binding.h"

#include "features/tenant_verification/tenant_verification_controller.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void TenantVerificationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<TenantVerificationController>([&registry] {
        return std::make_unique<TenantVerificationController>(
            *registry.find<FileRepository>(), *registry.find<TenantRepository>(), *registry.find<AuthService>());
    });
}

} // namespace nestvale
