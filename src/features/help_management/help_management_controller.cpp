/*
 * Keeps the candidate, in-progress and finished help lists of an organisation account, and carries
 * out what the user does with an entry. onInit() ties the lists to the session: a tenant account
 * loads them through startFetch(), another account gets empty lists. Loads go through
 * fetchAllData(), where _fetching lets one run at a time. An acceptance, or the result "refresh"
 * from the processing page, asks for another load. Entries come in from QML as id text, and the
 * methods that open a page look the entry up in the loaded lists first.
 */
#include "help_management_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "route_names.h"
#include "services/auth_service.h"

#include <QCoroTimer>

#include <chrono>

namespace nestvale {

using namespace std::chrono_literals;

namespace {

// Each call builds a separate model owned by `parent`. Handing ids out as text keeps them exact in
// QML, where a number is exact only up to 2^53 while a qint64 goes further.
HeldListModel<HelpItemModel>* helpRows(QObject* parent)
{
    using R = Role<HelpItemModel>;
    QList<R> roles{
        R{"helpId", [](const HelpItemModel& h) { return QVariant(QString::number(h.id)); }},
        R{"categoryCode", [](const HelpItemModel& h) { return QVariant(h.categoryCode); }},
        // Shown in the user's own time, whatever zone the server wrote.
        R{"createTime",
          [](const HelpItemModel& h) {
              // For a user at UTC+8, a server time of 2024-03-01 20:30 UTC becomes "2024-03-02
              // 04:30".
              return QVariant(h.createTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
          }},
        R{"helpContent", [](const HelpItemModel& h) { return QVariant(h.content); }},
        R{"contact", [](const HelpItemModel& h) { return QVariant(h.pubUserContact); }},
        R{"address", [](const HelpItemModel& h) { return QVariant(h.contactDetailAddress); }},
    };
    return new HeldListModel<HelpItemModel>(std::move(roles), &HelpItemModel::id, parent);
}

} // namespace

HelpManagementController::HelpManagementController(ContentRepository& contents, AuthService& session,
                                                   QObject* parent)
    : Controller(parent), _contents(contents), _session(session), _candidates(helpRows(this)),
      _inProgress(helpRows(this)), _finished(helpRows(this)),
      _accepting([this] { emit isAcceptingChanged(); })
{
}

void HelpManagementController::onInit()
{
    connect(&_session, &AuthService::currentAccountChanged, this, [this] {
        if (_session.isTenant())
            startFetch();
        else
            clearLists();
    });
    // The signal above reports later changes only, so the account already signed in is handled
    // once here.
    if (_session.isTenant())
        startFetch();
    else
        clearLists();
}

void HelpManagementController::clearLists()
{
    for (Rows* rows : {_candidates, _inProgress, _finished}) {
        rows->setRows({});
    }
}

void HelpManagementController::startFetch()
{
    ActionOptions options;
    options.flag = &_loadingFlag;
    runBackground(QStringLiteral("Help management lists"), [this](Live live) { return fetchAllData(live); },
                  options);
}

void HelpManagementController::refreshAllData()
{
    startFetch();
}

QCoro::Task<> HelpManagementController::fetchAllData(Live live)
{
    // A load that is already running is neither repeated nor queued.
    if (_fetching) co_return;
    // Set before the first suspension, so a call that arrives while the requests are waiting
    // returns at the check above.
    _fetching = true;
    for (Rows* rows : {_candidates, _inProgress, _finished})
        rows->startLoading();
    try {
        // All three are asked at once and shown together, or none is.
        QCoro::Task<QList<HelpItemModel>> candidates = _contents.getHelpsAsCandidate();
        QCoro::Task<QList<HelpItemModel>> inProgress = _contents.getHelpsByStage(QStringLiteral("IN_PROGRESS"));
        QCoro::Task<QList<HelpItemModel>> finished = _contents.getHelpsByStage(QStringLiteral("FINISHED"));
        std::exception_ptr failure;
        QList<HelpItemModel> lists[3];
        QCoro::Task<QList<HelpItemModel>>* tasks[3] = {&candidates, &inProgress, &finished};
        // QCoro tasks start when they are created, so the requests already overlap and this loop
        // only collects them. It goes on after a failure and keeps the first one: if both stage
        // requests fail, the in-progress error is reported.
        for (int i = 0; i < 3; ++i) {
            try {
                lists[i] = co_await live(std::move(*tasks[i]));
            } catch (const ActionAbandoned&) {
                // Passed on separately, or the catch-all below would store it as an ordinary
                // failure.
                throw;
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        // Comes before the first setRows(), so a partly failed load never replaces just some of
        // the lists.
        if (failure) std::rethrow_exception(failure);
        _candidates->setRows(lists[0]);
        _inProgress->setRows(lists[1]);
        _finished->setRows(lists[2]);
    } catch (const ActionAbandoned&) {
        // Without this reset each later load would return at the _fetching check.
        _fetching = false;
        throw;
    } catch (const std::exception& e) {
        // The setRows() calls were not reached, so the loading state is ended by hand. The error
        // stops here, which keeps a failed reload after an acceptance from being reported as a
        // failed acceptance.
        for (Rows* rows : {_candidates, _inProgress, _finished})
            rows->stopLoading();
        Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                          QStringLiteral("获取工作台数据失败: ") + errorText(e));
    }
    _fetching = false;
}

const HelpItemModel* HelpManagementController::findHelp(qint64 id) const
{
    // The first match wins, in the order candidates, in progress, finished. Callers copy what they
    // need from the pointer at once, since a later load replaces the rows.
    for (const Rows* rows : {_candidates, _inProgress, _finished})
        if (const HelpItemModel* h = rows->find(id)) return h;
    return nullptr;
}

void HelpManagementController::acceptHelp(const QString& helpId)
{
    const std::optional<qint64> id = routeargument::idFromQml(helpId);
    if (!id) return;
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("操作失败"), QStringLiteral("接受求助时发生错误: "));
    options.flag = &_accepting;
    runAction(QStringLiteral("Help acceptance"), [this, id = *id](Live live) { return accept(live, id); }, options);
}

QCoro::Task<> HelpManagementController::accept(Live live, qint64 helpId)
{
    // A refusal in the reply's envelope fails here, so no success is shown for it.
    co_await live(_contents.acceptHelp(helpId));
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("您已成功接受该求助！"));
    co_await live(QCoro::sleepFor(500ms));
    co_await fetchAllData(live);
}

void HelpManagementController::openPendingHelp(const QString& helpId) const
{
    const std::optional<qint64> id = routeargument::idFromQml(helpId);
    const HelpItemModel* help = id ? findHelp(*id) : nullptr;
    if (!help) return;
    // The help detail finds a request through its content item, so it gets
    // the entry's content id (not the request's own id).
    QVariantMap argument;
    if (help->contentId) argument.insert(QStringLiteral("contentId"), *help->contentId);
    Router::instance().push(Routes::helpDetail(), argument);
}

void HelpManagementController::navigateToDetail(const QString& helpId)
{
    const std::optional<qint64> id = routeargument::idFromQml(helpId);
    const HelpItemModel* help = id ? findHelp(*id) : nullptr;
    if (!help) return;
    // Holds a copy of the item, so a reload while the page is open cannot affect it.
    // WorkInProgressDetailController reads it under the same key, "helpItem".
    const QVariantMap argument{{QStringLiteral("helpItem"), QVariant::fromValue(*help)}};
    ActionOptions options;
    options.flag = &_opening;
    runBackground(
        QStringLiteral("Help processing"),
        [this, argument](Live live) -> QCoro::Task<> {
            const QVariant result =
                co_await live(Router::instance().toNamed(Routes::workInProgressDetail(), argument));
            // A page closed without a result gives empty text here, and the lists stay as they
            // are.
            if (result.toString() == QLatin1String("refresh")) co_await fetchAllData(live);
        },
        options);
}

} // namespace nestvale
