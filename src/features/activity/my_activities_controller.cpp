#include "my_activities_controller.h"

#include "platform/navigation/router.h"
#include "repositories/activity_repository.h"
#include "route_names.h"

namespace nestvale {

MyActivitiesController::MyActivitiesController(ActivityRepository& repository, QObject* parent)
    : Controller(parent)
{
    ActivityRepository* repo = &repository;
    _list = activityrow::makeList([repo] { return repo->getMyActivities(); }, QStringLiteral("加载失败"),
                                  QStringLiteral("无法获取我的活动列表: "), this);
}

void MyActivitiesController::onInit()
{
    fetchMyActivities();
}

void MyActivitiesController::fetchMyActivities()
{
    _list->refresh();
}

void MyActivitiesController::goToActivityDetail(const QString& id) const
{
    if (const ActivityModel* activity = _list->find(id.toLongLong()))
        Router::instance().push(Routes::activityDetail(),
                                QVariantMap{{QStringLiteral("activity"), QVariant::fromValue(*activity)}});
}

} // namespace nestvale
