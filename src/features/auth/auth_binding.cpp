/*
 * Registers one factory each for the sign-in and registration controllers; a factory looks up
 * AuthRepository and AuthService in the registry only when it runs.
 */
#include "auth_binding.h"

#include "features/auth/login_controller.h"
#include "features/auth/register_controller.h"
#include "repositories/auth_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void AuthBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // The factory keeps a reference to the registry and runs later, so the registry must outlive
    // it.
    registry.lazyPut<LoginController>([&registry] {
        return std::make_unique<LoginController>(*registry.find<AuthRepository>(), *registry.find<AuthService>());
    });
    registry.lazyPut<RegisterController>([&registry] {
        return std::make_unique<RegisterController>(*registry.find<AuthRepository>(), *registry.find<AuthService>());
    });
}

} // namespace nestvale
