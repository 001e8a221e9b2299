#pragma once

#include "features/activity/activity_rows.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class ActivityRepository;

/// The public activities: the first 20, fetched when the controller is
/// built and again on pull to refresh, never a further page. The home
/// page's activity tab and "/activity-list" show the same one.
class ActivityListController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ActivityListBinding")
    /// Rows with the roles of activityrow::makeList.
    Q_PROPERTY(nestvale::ListModelBase* activities READ activities CONSTANT)

public:
    /// The repository outlives the controller.
    explicit ActivityListController(ActivityRepository& repository, QObject* parent = nullptr);

    ListModelBase* activities() const { return _list; }
    const QList<ActivityModel>& activityList() const { return _list->items(); }

    /// Fetches the list again; a failure shows in a snackbar and keeps the rows.
    Q_INVOKABLE void fetchActivities();
    /// Opens the detail of the shown activity with this id (decimal text),
    /// handing it the record itself.
    Q_INVOKABLE void goToActivityDetail(const QString& id) const;

protected:
    void onInit() override;

private:
    activityrow::ActivityList* _list;
};

} // namespace nestvale
