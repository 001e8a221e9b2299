/*
 * Answers each registration choice by pushing its route, so this page stays underneath and going
 * back returns to it; the methods keep no state between calls.
 */
#include "service_account_selection_controller.h"

#include "platform/navigation/router.h"
#include "route_names.h"

namespace nestvale {

void ServiceAccountSelectionController::navigateToGroupRegistration()
{
    Router::instance().push(Routes::groupAccountRegister());
}

void ServiceAccountSelectionController::navigateToBusinessRegistration()
{
    Router::instance().push(Routes::businessAccountRegister());
}

void ServiceAccountSelectionController::navigateToOrganizationRegistration()
{
    Router::instance().push(Routes::organizationRegister());
}

} // namespace nestvale
