#include "auth_binding.h"

#include "features/auth/login_controller.h"
#include "features/auth/register_controller.h"

namespace nestvale {

void AuthBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<LoginController>([] { return std::make_unique<LoginController>(); });
    registry.lazyPut<RegisterController>([] { return std::make_unique<RegisterController>(); });
}

} // namespace nestvale
