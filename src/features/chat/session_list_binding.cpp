/*
 * Builds the session list's controller from the database, the session and the object store's base
 * address. Construction sits in makeController, apart from the lazy registration, so another
 * binding can register the same controller.
 */
#include "session_list_binding.h"

#include "config/app_config.h"
#include "features/chat/session_list_controller.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

std::unique_ptr<SessionListController> SessionListBinding::makeController(ServiceRegistry& registry)
{
    // The lookups are dereferenced at once, so all three services must be registered before this
    // runs.
    return std::make_unique<SessionListController>(*registry.find<AppDatabase>(), *registry.find<AuthService>(),
                                                   registry.find<AppConfig>()->ossBaseUrl());
}

void SessionListBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<SessionListController>([&registry] { return makeController(registry); });
}

} // namespace nestvale
