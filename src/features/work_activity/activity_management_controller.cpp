/*
 * Shows the current account's activities through a paged list model. Start-up, a settled account
 * change and a successful creation all go through fetchActivities(), which restarts the list; the
 * model then calls loadPage() for its pages. Failures come back through the model's failed signal
 * and end as a snackbar.
 */
#include "activity_management_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/activity_repository.h"
#include "route_names.h"
#include "services/auth_service.h"

namespace nestvale {

namespace {

// Converts to local time before cutting to the day, since the date can differ: 20:00 UTC is
// already the next day at UTC+8.
QString dayText(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid()) return {};
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

ActivityManagementController::ActivityManagementController(ActivityRepository& repository, AuthService& session,
                                                           QObject* parent)
    : Controller(parent), _repository(repository), _session(session)
{
    using R = Role<ActivityModel>;
    // The id travels as text because a QML number is a double, exact only up to 2^53;
    // goToActivityDetail() parses it back.
    QList<R> roles{
        R{"activityId", [](const ActivityModel& a) { return QVariant(QString::number(a.id)); }},
        R{"title", [](const ActivityModel& a) { return QVariant(a.title); }},
        R{"publishedText", [](const ActivityModel& a) { return QVariant(dayText(a.createTime)); }},
        R{"deadlineText", [](const ActivityModel& a) { return QVariant(dayText(a.signUpEndTime)); }},
    };
    PagedListOptions options;
    // The server answers a bare list: a short page is the last.
    options.end = PageEnd::OnShortPage;
    options.errorText = [](const std::exception& e) {
        return QStringLiteral("无法获取活动列表: ") + errorText(e);
    };
    // The controller is the list's parent and so deletes it, which is why a raw pointer is enough.
    _list = new PagedListModel<ActivityModel>(
        std::move(roles), &ActivityModel::id,
        [this](Live, int pageNumber, int pageSize) { return loadPage(pageNumber, pageSize); },
        std::move(options), this);
    connect(_list, &ListModelBase::failed, this,
            [](const QString& text) { Feedback::instance().showSnackbar(QStringLiteral("加载失败"), text); });
}

void ActivityManagementController::onInit()
{
    fetchActivities();
    connect(&_session, &AuthService::currentAccountChanged, this, [this] {
        // Each change takes a new number and its timer fetches only if that number is still the
        // latest. With changes at 0 and 200 ms, the timer at 300 ms sees 2 instead of 1 and does
        // nothing; the one at 500 ms fetches.
        const quint64 change = ++_accountChanges;
        after(std::chrono::milliseconds(kAccountDebounceMs), [this, change] {
            if (change == _accountChanges) fetchActivities();
        });
    });
}

void ActivityManagementController::fetchActivities()
{
    if (_list->loading() || _list->refreshing()) return;
    _list->refresh();
}

QCoro::Task<Page<ActivityModel>> ActivityManagementController::loadPage(int pageNumber, int pageSize)
{
    // Read when the page is asked for, so the list follows the account.
    const std::optional<Account> account = _session.currentLocalAccount();
    // No account, or one of another type, gives an empty page without a request; being short, it
    // also ends the list.
    if (!account || account->type != u"business") co_return Page<ActivityModel>{};
    bool numeric = false;
    const qint64 tenantId = account->accountId.toLongLong(&numeric);
    if (!numeric) throw AppError(QStringLiteral("当前服务号ID无效"));
    co_return co_await _repository.getActivitiesPage(tenantId, pageNumber, pageSize);
}

void ActivityManagementController::goToCreationPage()
{
    runBackground(QStringLiteral("Activity creation"), [this](Live live) { return create(live); });
}

QCoro::Task<> ActivityManagementController::create(Live live)
{
    const QVariant result = co_await live(Router::instance().toNamed(Routes::workActivityCreation()));
    // The type is checked first because toBool() would also accept a non-zero number or the text
    // "true"; leaving the page without a result fetches nothing.
    if (result.typeId() == QMetaType::Bool && result.toBool()) fetchActivities();
}

void ActivityManagementController::goToActivityDetail(const QString& id) const
{
    // An id that does not parse or is not among the loaded rows opens nothing. The activity is
    // copied into the route argument, so a later refresh of the list cannot change what the detail
    // page received.
    const std::optional<qint64> activityId = routeargument::idFromQml(id);
    if (const ActivityModel* activity = activityId ? _list->find(*activityId) : nullptr)
        Router::instance().push(Routes::workActivityDetailManagement(), QVariant::fromValue(*activity));
}

} // namespace nestvale
