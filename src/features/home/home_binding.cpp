#include "home_binding.h"

#include "config/app_config.h"
#include "features/activity/activity_list_binding.h"
#include "features/home/home_controller.h"
#include "features/profile/profile_controller.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "repositories/questionnaire_repository.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"

namespace nestvale {

void HomeBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<HomeController>(
        [&registry] {
            auto home = std::make_unique<HomeController>(
                *registry.find<ContentRepository>(), *registry.find<ActivityRepository>(),
                *registry.find<AuthService>(), registry.tryFind<AuthGuardService>(),
                registry.tryFind<ProfileController>(), Clock::of(registry),
                registry.find<AppConfig>()->ossBaseUrl());
            home->setTabLookups({[&registry] { return registry.tryFind<ActivityListController>(); },
                                 [&registry] { return registry.tryFind<QuestionnaireTabController>(); }});
            return home;
        },
        true);
    registry.lazyPut<QuestionnaireTabController>(
        [&registry] {
            return std::make_unique<QuestionnaireTabController>(*registry.find<QuestionnaireRepository>(),
                                                                Clock::of(registry));
        },
        true);
    ActivityListBinding::dependencies(registry, route);
}

} // namespace nestvale
