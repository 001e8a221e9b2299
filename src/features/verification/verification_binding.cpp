/*
 * Registers the real-name verification controller lazily. Its factory finds the two repositories
 * and the session when it runs, and the controller keeps them as references, so they must outlive
 * it.
 */
#include "verification_binding.h"

#include "features/verification/verification_controller.h"
#include "repositories/file_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void VerificationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<VerificationController>([&registry] {
        return std::make_unique<VerificationController>(*registry.find<UserRepository>(),
                                                        *registry.find<FileRepository>(),
                                                        *registry.find<AuthService>());
    });
}

} // namespace nestvale
