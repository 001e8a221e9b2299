#include "splash_binding.h"

#include "splash_controller.h"
#include "services/startup_progress.h"

namespace nestvale {

void SplashBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // Start-up finishes behind the splash page; the page waits for it.
    registry.lazyPut<SplashController>(
        [&registry] { return std::make_unique<SplashController>(registry.tryFind<StartupProgress>()); });
}

} // namespace nestvale
