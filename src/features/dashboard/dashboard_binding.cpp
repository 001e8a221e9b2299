/*
 * Registers what the dashboard's tab pages need as lazy factories, then gives the page the
 * finished controllers. A factory finds its dependencies in the registry only when it runs, so the
 * order of the registrations does not decide the order of construction: the first lookup of a
 * controller pulls in its repositories, and those pull in ApiClient and the other services.
 * dependencies() has to run before pageProperties(), which looks up the tabs' controllers and so
 * builds those not yet there.
 */
#include "dashboard_binding.h"

#include "config/app_config.h"
#include "dashboard_controller.h"
#include "features/chat/session_list_binding.h"
#include "features/chat/session_list_controller.h"
#include "features/geography/geography_binding.h"
#include "features/home/home_binding.h"
#include "features/profile/profile_binding.h"
#include "features/profile/profile_controller.h"
#include "features/profile/user_controller.h"
#include "features/publish_tab/post_feed_binding.h"
#include "features/publish_tab/post_feed_controller.h"
#include "features/work_hub/work_hub_binding.h"
#include "platform/http/api_client.h"
#include "repositories/activity_repository.h"
#include "repositories/appointment_repository.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"
#include "repositories/geography_repository.h"
#include "repositories/questionnaire_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

namespace nestvale {

// The factories below keep a reference to the registry, so it must outlive them. ApiClient,
// AppConfig and AuthService are not registered by this function's own lines and must be findable
// by the time a factory dereferences them.
void DashboardBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    constexpr bool recreatable = true;
    registry.lazyPut<FileRepository>(
        [&registry] {
            return std::make_unique<FileRepository>(*registry.find<ApiClient>(), *registry.find<AppConfig>());
        },
        recreatable);
    registry.lazyPut<ContentRepository>(
        [&registry] {
            return std::make_unique<ContentRepository>(*registry.find<ApiClient>(),
                                                       *registry.find<FileRepository>());
        },
        recreatable);
    registry.lazyPut<GeographyRepository>(
        [&registry] { return std::make_unique<GeographyRepository>(*registry.find<ApiClient>()); },
        recreatable);
    registry.lazyPut<ActivityRepository>(
        [&registry] { return std::make_unique<ActivityRepository>(*registry.find<ApiClient>()); },
        recreatable);
    registry.lazyPut<UserRepository>(
        [&registry] {
            return std::make_unique<UserRepository>(*registry.find<ApiClient>(),
                                                    *registry.find<AuthService>());
        },
        recreatable);
    registry.lazyPut<TenantRepository>(
        [&registry] {
            // TenantRepository gets a lookup instead of an AuthService reference, so the service
            // is sought each time the callable runs and need not be there when the repository is
            // built; UserRepository above needs it at construction.
            return std::make_unique<TenantRepository>(
                *registry.find<ApiClient>(), [reg = &registry] { return reg->tryFind<AuthService>(); });
        },
        recreatable);
    registry.lazyPut<QuestionnaireRepository>(
        [&registry] { return std::make_unique<QuestionnaireRepository>(*registry.find<ApiClient>()); },
        recreatable);
    registry.lazyPut<AppointmentRepository>(
        [&registry] { return std::make_unique<AppointmentRepository>(*registry.find<ApiClient>()); }, recreatable);
    // The home page's repositories and controller, with the activity list's.
    HomeBinding::dependencies(registry, route);
    GeographyBinding::pickerFactory(registry, route);
    registry.lazyPut<UserController>(
        [&registry] { return std::make_unique<UserController>(*registry.find<UserRepository>()); }, recreatable);
    registry.lazyPut<ProfileController>([&registry] { return ProfileBinding::makeProfileController(registry); },
                                        recreatable);
    registry.lazyPut<PostFeedController>([&registry] { return PostFeedBinding::makeController(registry); },
                                         recreatable);
    WorkHubBinding::dependencies(registry, route);
    registry.lazyPut<SessionListController>([&registry] { return SessionListBinding::makeController(registry); },
                                            recreatable);
}

QVariantMap DashboardBinding::pageProperties(ServiceRegistry& registry, const RouteContext&)
{
    QVariantMap tabControllers;
    // Goes through the whole table, not just the current account's tabs, so the organisation-only
    // controller is in the map too and a change of account kind needs no new map. A row without a
    // lookup function gets no key.
    for (const DashboardTab& tab : DashboardController::tabTable()) {
        if (tab.controller) tabControllers.insert(tab.key, QVariant::fromValue(tab.controller(registry)));
    }
    // The cast makes the variant hold a QObject*, the same type the tab lookups return.
    return {{QStringLiteral("controller"),
             QVariant::fromValue(static_cast<QObject*>(registry.find<DashboardController>()))},
            {QStringLiteral("tabControllers"), tabControllers}};
}

} // namespace nestvale
