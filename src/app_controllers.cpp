#include "app_controllers.h"

#include "features/blocking/block_controller.h"
#include "features/dashboard/dashboard_controller.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "services/im_service.h"

namespace nestvale {

void AppControllers::putBlockController(ServiceRegistry& registry)
{
    registry.putPermanent(std::make_unique<BlockController>(*registry.find<UserRepository>()));
}

void AppControllers::putDashboardController(ServiceRegistry& registry)
{
    AuthService* session = registry.find<AuthService>();
    IMService* chat = registry.find<IMService>();
    auto dashboard = std::make_unique<DashboardController>([session] { return session->isTenant(); });
    QObject::connect(session, &AuthService::isTenantChanged, dashboard.get(),
                     &DashboardController::accountKindChanged);
    QObject::connect(chat, &IMService::totalUnreadCountChanged, dashboard.get(),
                     &DashboardController::setTotalUnreadCount);
    dashboard->setTotalUnreadCount(chat->totalUnreadCount());
    registry.putPermanent(std::move(dashboard));
}

} // namespace nestvale
