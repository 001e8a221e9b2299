#include "activity_list_controller.h"

#include "platform/navigation/router.h"
#include "repositories/activity_repository.h"
#include "route_names.h"

namespace nestvale {

ActivityListController::ActivityListController(ActivityRepository& repository, QObject* parent)
    : Controller(parent)
{
    ActivityRepository* repo = &repository;
    _list = activityrow::makeList([repo] { return repo->getActivities(); }, QStringLiteral("Error"),
                                  QStringLiteral("Failed to load activities: "), this);
}

void ActivityListController::onInit()
{
    fetchActivities();
}

void ActivityListController::fetchActivities()
{
    _list->refresh();
}

void ActivityListController::goToActivityDetail(const QString& id) const
{
    if (const ActivityModel* activity = _list->find(id.toLongLong()))
        Router::instance().push(Routes::activityDetail(), QVariant::fromValue(*activity));
}

} // namespace nestvale
