/*
 * Registers two factories that chain through the registry: building the controller looks up
 * AuthRepository, and that repository's factory looks up ApiClient.
 */
#include "forgot_password_binding.h"

#include "features/auth/forgot_password_controller.h"
#include "repositories/auth_repository.h"
#include "platform/http/api_client.h"

namespace nestvale {

void ForgotPasswordBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<AuthRepository>(
        [&registry] { return std::make_unique<AuthRepository>(*registry.find<ApiClient>()); });
    // The controller gets the repository by reference, so the repository has to outlive it.
    registry.lazyPut<ForgotPasswordController>(
        [&registry] { return std::make_unique<ForgotPasswordController>(*registry.find<AuthRepository>()); });
}

} // namespace nestvale
