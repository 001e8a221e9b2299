/*
 * Gives the shared base the loader for the user's own activities and the failure texts, and wraps
 * the tapped record in a map under the key "activity".
 */
#include "my_activities_controller.h"

#include "repositories/activity_repository.h"

namespace nestvale {

MyActivitiesController::MyActivitiesController(ActivityRepository& repository, QString objectStoreBase, QObject* parent)
    : ActivityListBase(
          {[repo = &repository] { return repo->getMyActivities(); }, QStringLiteral("加载失败"),
           QStringLiteral("无法获取我的活动列表: "),
           [](const ActivityModel& a) {
               return QVariant(QVariantMap{{QStringLiteral("activity"), QVariant::fromValue(a)}});
           },
           std::move(objectStoreBase)},
          parent)
{
}

} // namespace nestvale
