/*
 * Registers two factories, one for the file repository and one for the chat controller, which
 * takes that repository and the app's other services from the registry when it is built.
 */
#include "chat_binding.h"

#include "config/app_config.h"
#include "features/chat/chat_controller.h"
#include "platform/http/api_client.h"
#include "repositories/file_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/im_service.h"

namespace nestvale {

void ChatBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<FileRepository>([&registry] {
        return std::make_unique<FileRepository>(*registry.find<ApiClient>(), *registry.find<AppConfig>());
    });
    // The route is only a reference parameter, so its argument is copied into the factory, which
    // may run after this call has returned.
    registry.lazyPut<ChatController>([&registry, argument = route.argument] {
        return std::make_unique<ChatController>(*registry.find<AuthService>(), *registry.find<IMService>(),
                                                *registry.find<FileRepository>(),
                                                *registry.find<AppDatabase>(), registry,
                                                registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

} // namespace nestvale
