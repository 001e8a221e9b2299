/*
 * Registers the two controllers that the profile edit page works with, as factories drawing their
 * repositories and services from the same registry. The edit controller gets a lookup function
 * instead of the profile controller itself, so the two meet only through the registry.
 */
#include "profile_binding.h"

#include "config/app_config.h"
#include "features/profile/profile_controller.h"
#include "features/profile/profile_edit_controller.h"
#include "platform/http/api_client.h"
#include "repositories/file_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"

namespace nestvale {

std::unique_ptr<ProfileController> ProfileBinding::makeProfileController(ServiceRegistry& registry)
{
    // The results of find() are dereferenced, so those services must be registered beforehand. The
    // guard alone may be null.
    return std::make_unique<ProfileController>(*registry.find<UserRepository>(), *registry.find<FileRepository>(),
                                               *registry.find<AuthService>(), registry.find<AppConfig>()->ossBaseUrl(),
                                               registry.tryFind<AuthGuardService>());
}

void ProfileBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<ProfileController>([&registry] { return makeProfileController(registry); });
    // The argument is copied because `route` is a reference that may be gone when the factory
    // runs.
    registry.lazyPut<ProfileEditController>([&registry, argument = route.argument] {
        return std::make_unique<ProfileEditController>(*registry.find<UserRepository>(),
                                                       *registry.find<FileRepository>(),
                                                       registry.find<AppConfig>()->ossBaseUrl(), argument,
                                                       [reg = &registry] { return reg->tryFind<ProfileController>(); });
    });
}

} // namespace nestvale
