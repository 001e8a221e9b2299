/*
 * Sets up the notification page's controller on a repository that works on the app database found
 * in the registry.
 */
#include "notification_binding.h"

#include "features/chat/notification_controller.h"
#include "repositories/notification_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

void NotificationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<NotificationRepository>([&registry] {
        // Looks the owner up anew whenever it is called, instead of fixing the account when the
        // repository is built.
        return std::make_unique<NotificationRepository>(*registry.find<AppDatabase>(), [reg = &registry] {
            return reg->find<AuthService>()->currentOwner();
        });
    });
    registry.lazyPut<NotificationController>([&registry] {
        return std::make_unique<NotificationController>(*registry.find<NotificationRepository>());
    });
}

} // namespace nestvale
