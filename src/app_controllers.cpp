/*
 * Builds three feature objects and gives each to the service registry as permanent, wiring them to
 * services found in that same registry. Those services must be registered first, since the finds
 * happen at once and several results are dereferenced on the spot.
 */
#include "app_controllers.h"

#include "features/blocking/block_controller.h"
#include "features/content/content_state.h"
#include "features/dashboard/dashboard_controller.h"
#include "platform/geo/ip_geolocation_client.h"
#include "repositories/content_repository.h"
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
    // The lambda asks the session for the account kind when called, not now, and holds a raw
    // pointer, so the session must outlive the dashboard.
    auto dashboard = std::make_unique<DashboardController>([session] { return session->isTenant(); });
    QObject::connect(session, &AuthService::isTenantChanged, dashboard.get(),
                     &DashboardController::accountKindChanged);
    QObject::connect(chat, &IMService::totalUnreadCountChanged, dashboard.get(),
                     &DashboardController::setTotalUnreadCount);
    // The signal brings later changes only; without this first copy, messages already counted
    // would not show until the total next changed.
    dashboard->setTotalUnreadCount(chat->totalUnreadCount());
    registry.putPermanent(std::move(dashboard));
}

void AppControllers::putContentState(ServiceRegistry& registry)
{
    registry.putPermanent(std::make_unique<ContentState>(*registry.find<ContentRepository>(),
                                                         registry.find<IpGeolocationClient>(),
                                                         registry.find<AuthService>()));
}

} // namespace nestvale
