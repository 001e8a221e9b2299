#pragma once

#include "models/activity/activity_model.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class ActivityRepository;
class AuthService;

/// The activities the current organisation account published, page by page
/// (20 a page, the next one near the end, so every activity can be
/// managed), and the organiser's way to create one or manage one. The list
/// follows the current account: 300 ms after it last changed it is fetched
/// again; for a personal account it is empty and nothing is asked.
class ActivityManagementController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ActivityManagementBinding")
    /// Rows with the roles activityId (decimal text), title, publishedText
    /// ("yyyy-MM-dd") and deadlineText ("yyyy-MM-dd", empty without an end).
    Q_PROPERTY(nestvale::ListModelBase* activities READ activities CONSTANT)

public:
    ActivityManagementController(ActivityRepository& repository, AuthService& session, QObject* parent = nullptr);

    ListModelBase* activities() const { return _list; }
    const QList<ActivityModel>& activityList() const { return _list->items(); }

    /// Page 1 again; ignored while a fetch of page 1 runs.
    Q_INVOKABLE void fetchActivities();
    /// Opens the creation page; a `true` result fetches the list again.
    Q_INVOKABLE void goToCreationPage();
    /// Opens the management of the shown activity with this id (decimal text).
    Q_INVOKABLE void goToActivityDetail(const QString& id) const;

    static constexpr int kAccountDebounceMs = 300;

protected:
    void onInit() override;

private:
    QCoro::Task<Page<ActivityModel>> loadPage(int pageNumber, int pageSize);
    QCoro::Task<> create(Live live);

    ActivityRepository& _repository;
    AuthService& _session;
    PagedListModel<ActivityModel>* _list;
    quint64 _accountChanges = 0;
};

} // namespace nestvale
