#include "splash_binding.h"

#include "splash_controller.h"

namespace nestvale {

void SplashBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<SplashController>([] { return std::make_unique<SplashController>(); });
}

} // namespace nestvale
