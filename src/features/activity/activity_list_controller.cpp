/*
 * Hands the shared base what is particular to this list: the loader, the failure texts, and a
 * detail argument that is the bare record in a QVariant.
 */
#include "activity_list_controller.h"

#include "repositories/activity_repository.h"

namespace nestvale {

ActivityListController::ActivityListController(ActivityRepository& repository, QString objectStoreBase, QObject* parent)
    : ActivityListBase({[repo = &repository] { return repo->getActivities(); }, QStringLiteral("Error"),
                        QStringLiteral("Failed to load activities: "),
                        [](const ActivityModel& a) { return QVariant::fromValue(a); }, std::move(objectStoreBase)},
                       parent)
{
}

} // namespace nestvale
