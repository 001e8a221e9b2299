/*
 * Wires the questionnaire pages to their services. A page's binding first sees to it that a
 * QuestionnaireRepository is registered, then registers the controller with a factory that looks
 * the repository up when it runs. No controller is built here. The factories hold the registry by
 * reference, so it must outlive them.
 */
#include "questionnaire_binding.h"

#include "features/questionnaire/questionnaire_creation_controller.h"
#include "features/questionnaire/questionnaire_detail_controller.h"
#include "features/questionnaire/questionnaire_list_controller.h"
#include "features/questionnaire/questionnaire_statistics_controller.h"
#include "platform/http/api_client.h"
#include "platform/time/clock.h"
#include "repositories/questionnaire_repository.h"
#include "services/auth_service.h"

namespace nestvale {

namespace {

// Called by each binding below, so a page works both on its own and above another questionnaire
// page. In the second case the registered repository stays in place and the two pages share it.
void putRepository(ServiceRegistry& registry)
{
    registry.lazyPut<QuestionnaireRepository>(
        [&registry] { return std::make_unique<QuestionnaireRepository>(*registry.find<ApiClient>()); });
}

} // namespace

void QuestionnaireDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    putRepository(registry);
    // The argument is copied, since `route` is only a reference and the factory may run after this
    // call. The controller takes the questionnaire's id from it.
    registry.lazyPut<QuestionnaireDetailController>([&registry, argument = route.argument] {
        return std::make_unique<QuestionnaireDetailController>(*registry.find<QuestionnaireRepository>(),
                                                               *registry.find<AuthService>(),
                                                               Clock::of(registry), argument);
    });
}

void QuestionnaireCreationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    putRepository(registry);
    // A new questionnaire has no id yet, so the route's argument is ignored.
    registry.lazyPut<QuestionnaireCreationController>([&registry] {
        return std::make_unique<QuestionnaireCreationController>(*registry.find<QuestionnaireRepository>(),
                                                                 Clock::of(registry));
    });
}

void QuestionnaireListBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    putRepository(registry);
    registry.lazyPut<QuestionnaireListController>([&registry, argument = route.argument] {
        return std::make_unique<QuestionnaireListController>(*registry.find<QuestionnaireRepository>(),
                                                             Clock::of(registry), argument);
    });
}

void MyQuestionnairesBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    putRepository(registry);
    registry.lazyPut<MyQuestionnairesController>([&registry] {
        return std::make_unique<MyQuestionnairesController>(*registry.find<QuestionnaireRepository>(),
                                                            Clock::of(registry));
    });
}

void QuestionnaireStatisticsBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    putRepository(registry);
    // The argument is the questionnaire's id when the page is opened through
    // QuestionnaireDetailController::goToStatisticsPage.
    registry.lazyPut<QuestionnaireStatisticsController>([&registry, argument = route.argument] {
        return std::make_unique<QuestionnaireStatisticsController>(*registry.find<QuestionnaireRepository>(),
                                                                   argument);
    });
}

} // namespace nestvale
