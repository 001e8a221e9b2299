/*
 * Registers factories for the notification repository, the home controller and the questionnaire
 * tab's controller, then runs the activity list's own registrations. The home controller takes its
 * required services by reference and its optional ones as pointers that may be null. The other two
 * tabs' controllers are not handed to it: it gets lookups that ask the registry when called, so
 * creating the home controller does not ask for them.
 */
#include "home_binding.h"

#include "config/app_config.h"
#include "features/activity/activity_list_binding.h"
#include "features/blocking/block_controller.h"
#include "features/content/content_state.h"
#include "features/home/home_controller.h"
#include "features/profile/profile_controller.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "repositories/notification_repository.h"
#include "repositories/questionnaire_repository.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

void HomeBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<NotificationRepository>([&registry] {
        // The owner comes through a callback rather than as a value, so the repository can ask for
        // the account current at that moment instead of the one current when it was built.
        return std::make_unique<NotificationRepository>(*registry.find<AppDatabase>(), [reg = &registry] {
            return reg->find<AuthService>()->currentOwner();
        });
    });
    registry.lazyPut<HomeController>(
        [&registry] {
            auto home = std::make_unique<HomeController>(HomeController::Dependencies{
                .contents = *registry.find<ContentRepository>(),
                .activities = *registry.find<ActivityRepository>(),
                .session = *registry.find<AuthService>(),
                .clock = Clock::of(registry),
                .state = *registry.find<ContentState>(),
                .objectStoreBase = registry.find<AppConfig>()->ossBaseUrl(),
                .guard = registry.tryFind<AuthGuardService>(),
                .profile = registry.tryFind<ProfileController>(),
                .blocker = registry.tryFind<BlockController>(),
                .notifications = registry.find<NotificationRepository>(),
            });
            // Both lambdas hold the registry by reference, so it must outlive this controller. The
            // questionnaire factory can be registered further down, since the lookups run only
            // when a tab's getter is called.
            home->setTabLookups({[&registry] { return registry.tryFind<ActivityListController>(); },
                                 [&registry] { return registry.tryFind<QuestionnaireTabController>(); }});
            return home;
        },
        true);
    registry.lazyPut<QuestionnaireTabController>(
        [&registry] {
            return std::make_unique<QuestionnaireTabController>(*registry.find<QuestionnaireRepository>(),
                                                                Clock::of(registry),
                                                                registry.tryFind<AuthService>());
        },
        true);
    ActivityListBinding::dependencies(registry, route);
}

} // namespace nestvale
