#include "work_hub_binding.h"

#include "features/work_hub/work_hub_cards.h"
#include "platform/navigation/router.h"
#include "services/auth_service.h"

namespace nestvale {

void WorkHubBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    constexpr bool recreatable = true;
    registry.lazyPut<WorkHubCards>(
        [&registry] {
            return std::make_unique<WorkHubCards>(*registry.find<AuthService>(), [](const QString& route) {
                return Router::instance().has(route);
            });
        },
        recreatable);
}

} // namespace nestvale
