/*
 * Shows the organiser one activity with its sessions and a paged list of sign-ups, and lets
 * sign-ups and payments be confirmed. loadPage feeds the list; _withSessions, set just before a
 * refresh, decides whether the first page brings the sessions along. Each row's decision is worked
 * out from its status and its session's fee flag, so the sessions must be in place before the rows
 * are shown. Confirmations mark their row as running, call the repository, then reload the
 * sign-ups or patch the one row. Without an activity record from the route, nothing is loaded or
 * confirmed.
 */
#include "activity_detail_management_controller.h"

#include "features/activity/activity_code.h"
#include "features/activity/activity_detail_controller.h"
#include "features/content/feed_card_presenter.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/list/list_loaded.h"
#include "platform/navigation/route_argument.h"
#include "repositories/activity_repository.h"
#include "models/support/oss_address.h"


#include <stdexcept>

namespace nestvale {

namespace {

const QString kInvalidArgument = QStringLiteral("无法加载活动信息");

/// A list failure with the text its snackbar shows.
struct LoadFailure : std::runtime_error
{
    // The std::string copy serves what(); the QString member carries the snackbar's text. The
    // parameter is copied for the base before it is moved, since a base is initialised ahead of
    // the members.
    explicit LoadFailure(QString text) : std::runtime_error(text.toStdString()), text(std::move(text)) {}
    QString text;
};

QString fullTime(const std::optional<QDateTime>& time)
{
    // An unset or invalid time gives an empty text; others are shown in the local zone.
    if (!time || !time->isValid()) return {};
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString shortTime(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid()) return {};
    return time->toLocalTime().toString(QStringLiteral("MM-dd HH:mm"));
}

} // namespace

ActivityDetailManagementController::ActivityDetailManagementController(ActivityRepository& repository,
                                                                       QString objectStoreBase, QVariant argument,
                                                                       QObject* parent)
    : Controller(parent), _repository(repository), _objectStoreBase(std::move(objectStoreBase)),
      _argument(std::move(argument))
{
    // The match is on the exact type; with any other argument _activity stays empty, which onInit
    // reports.
    if (_argument.metaType() == QMetaType::fromType<ActivityModel>()) _activity = _argument.value<ActivityModel>();

    using R = Role<ActivitySignUpModel>;
    // Ids go to QML as text, since a JavaScript number is exact only up to 2^53: 9007199254740993
    // would turn into 9007199254740992. routeargument::idFromQml reads them back.
    QList<R> roles{
        R{"signUpId", [](const ActivitySignUpModel& s) { return QVariant(QString::number(s.id)); }},
        R{"nickname", [](const ActivitySignUpModel& s) { return QVariant(s.signupId.userNickname.value_or(QString())); }},
        R{"avatarUrl",
          [base = _objectStoreBase](const ActivitySignUpModel& s) {
              return QVariant(oss::mediaAddress(s.signupId.userAvatarUri.value_or(QString()), base));
          }},
        R{"timeText", [](const ActivitySignUpModel& s) { return QVariant(fullTime(s.createTime)); }},
        R{"status", [](const ActivitySignUpModel& s) { return QVariant(s.status); }},
        R{"decision", [this](const ActivitySignUpModel& s) { return QVariant(decisionOf(s)); }},
    };
    PagedListOptions options;
    options.end = PageEnd::AtTotalPages;
    options.errorText = [](const std::exception& e) {
        // loadPage has already worded a LoadFailure, so its text is passed on without the sign-up
        // prefix.
        if (const auto* failure = dynamic_cast<const LoadFailure*>(&e)) return failure->text;
        return QStringLiteral("无法获取报名列表: ") + errorText(e);
    };
    _signUps = new PagedListModel<ActivitySignUpModel>(
        std::move(roles), &ActivitySignUpModel::id,
        [this](Live live, int pageNumber, int pageSize) { return loadPage(live, pageNumber, pageSize); },
        std::move(options), this);
    connect(_signUps, &ListModelBase::failed, this,
            [](const QString& text) { Feedback::instance().showSnackbar(QStringLiteral("加载失败"), text); });
}

void ActivityDetailManagementController::onInit()
{
    if (!_activity) {
        // Nothing can be loaded: the sign-ups tab says so instead of spinning.
        _loadError = kInvalidArgument;
        Feedback::instance().showSnackbar(QStringLiteral("错误"), kInvalidArgument);
        return;
    }
    fetchAllDetails();
}

void ActivityDetailManagementController::fetchAllDetails()
{
    // Ignored while a load is under way, so _withSessions is not flipped for a refresh that has
    // already begun.
    if (!_activity || _signUps->loading() || _signUps->refreshing()) return;
    _withSessions = true;
    _signUps->refresh();
}

QCoro::Task<> ActivityDetailManagementController::fetchSignUps(Live live)
{
    _withSessions = false;
    _signUps->refresh();
    co_await live(untilLoaded(_signUps));
}

QCoro::Task<Page<ActivitySignUpModel>> ActivityDetailManagementController::loadPage(Live live, int pageNumber,
                                                                                    int pageSize)
{
    // Needs _activity: fetchAllDetails and the confirm methods return early without it, before
    // they refresh.
    const qint64 activityId = _activity->id;
    // Later pages never carry sessions, whatever the flag says.
    if (pageNumber > 1 || !_withSessions)
        co_return co_await _repository.getSignUpsPage(activityId, pageNumber, pageSize);

    // The first page comes with the sessions: both are asked for at once and
    // applied together, or neither is.
    ActivityRepository* repository = &_repository;
    // A QCoro task starts running when it is called, so both requests are out before the first
    // await.
    auto signUps = repository->getSignUpsPage(activityId, pageNumber, pageSize);
    auto sessions = repository->getActivityItems(activityId);
    std::optional<Page<ActivitySignUpModel>> page;
    std::exception_ptr failure;
    try {
        page = co_await live(std::move(signUps));
    } catch (...) {
        // co_await is not allowed in a catch handler, so the error is kept and the second request
        // is still awaited before it is thrown.
        failure = std::current_exception();
    }
    QList<ActivityItemModel> items;
    try {
        items = co_await live(std::move(sessions));
    } catch (...) {
        // When both fail, the first error, that of the sign-ups, is the one shown.
        if (!failure) failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            throw LoadFailure(QStringLiteral("无法获取活动详情: ") + errorText(e));
        }
    }
    // Reached only with both results in hand, so *page is set. The sessions go in before the page
    // is returned, because decisionOf looks up their fee flags for its rows.
    _sessions = std::move(items);
    emit sessionsChanged();
    co_return std::move(*page);
}

QVariantMap ActivityDetailManagementController::activityView() const
{
    // Without a record a default model is used, so the map has the same four keys either way.
    const ActivityModel a = _activity.value_or(ActivityModel{});
    return {{QStringLiteral("title"), a.title},
            {QStringLiteral("content"), a.content},
            {QStringLiteral("signUpStart"), fullTime(a.signUpStartTime)},
            {QStringLiteral("signUpEnd"), fullTime(a.signUpEndTime)}};
}

QVariantList ActivityDetailManagementController::sessionsView() const
{
    QVariantList out;
    for (const ActivityItemModel& s : _sessions) {
        const QString limit = s.hasParticipantLimit()
                                  ? QString::number(s.participantLimit) + tr_(QStringLiteral("person_suffix"))
                                  : tr_(QStringLiteral("unlimited_suffix"));
        out.append(QVariantMap{{QStringLiteral("id"), QString::number(s.id)},
                               {QStringLiteral("timeText"), shortTime(s.startTime) + " - " + shortTime(s.endTime)},
                               {QStringLiteral("location"), s.locationDetail},
                               {QStringLiteral("limitText"), limit},
                               {QStringLiteral("fee"),
                                s.needFee ? ActivityDetailController::feeText(s) : QString()}});
    }
    return out;
}

bool ActivityDetailManagementController::isPaidItem(qint64 sessionId) const
{
    for (const ActivityItemModel& s : _sessions) {
        if (s.id == sessionId) return s.needFee;
    }
    // An unknown session counts as free, which makes a CONFIRMED sign-up read "confirmed" instead
    // of asking for payment.
    return false;
}

// PENDING waits for the sign-up to be confirmed; CONFIRMED waits for payment only where the
// session has a fee. A status outside the three handled here falls to "other".
QString ActivityDetailManagementController::decisionOf(const ActivitySignUpModel& s) const
{
    if (s.status == u"PENDING") return QStringLiteral("confirmSignUp");
    if (s.status == u"CONFIRMED")
        return isPaidItem(s.activityItemId) ? QStringLiteral("confirmPayment") : QStringLiteral("confirmed");
    if (s.status == u"PAID") return QStringLiteral("paid");
    return QStringLiteral("other");
}

QVariantMap ActivityDetailManagementController::runningRows() const
{
    QVariantMap out;
    // Only running rows get a key, so a missing id means idle.
    for (qint64 id : _running)
        out.insert(QString::number(id), true);
    return out;
}

void ActivityDetailManagementController::setRunning(qint64 signUpId, bool on)
{
    // Equality here means that nothing would change, so no signal is sent.
    if (_running.contains(signUpId) == on) return;
    if (on)
        _running.insert(signUpId);
    else
        _running.remove(signUpId);
    emit runningRowsChanged();
}

void ActivityDetailManagementController::setCurrentTab(int tab)
{
    if (_currentTab == tab) return;
    _currentTab = tab;
    emit currentTabChanged();
}

void ActivityDetailManagementController::confirmSignUp(const QString& signUpId)
{
    // When idFromQml gives no id for the text, the press is dropped.
    if (const std::optional<qint64> id = routeargument::idFromQml(signUpId)) runDetached(confirmSignUpNow(*id), QStringLiteral("Sign-up confirmation"));
}

void ActivityDetailManagementController::confirmPayment(const QString& signUpId)
{
    if (const std::optional<qint64> id = routeargument::idFromQml(signUpId)) runDetached(confirmPaymentNow(*id), QStringLiteral("Payment confirmation"));
}

QCoro::Task<> ActivityDetailManagementController::confirmSignUpNow(qint64 signUpId)
{
    // The caller gets a finished task it can await all the same. A row already running is refused,
    // so a double press sends one request.
    if (!_activity || isRunning(signUpId)) return []() -> QCoro::Task<> { co_return; }();
    // Marked before the task starts, so a second press is refused at once; RowDone in
    // doConfirmSignUp takes the mark away.
    setRunning(signUpId, true);
    return background(QStringLiteral("Sign-up confirmation"),
                      [this, signUpId](Live live) { return doConfirmSignUp(signUpId, live); },
                      ActionOptions::snackbar(QStringLiteral("操作失败")));
}

QCoro::Task<> ActivityDetailManagementController::confirmPaymentNow(qint64 signUpId)
{
    if (!_activity || isRunning(signUpId)) return []() -> QCoro::Task<> { co_return; }();
    setRunning(signUpId, true);
    return background(QStringLiteral("Payment confirmation"),
                      [this, signUpId](Live live) { return doConfirmPayment(signUpId, live); },
                      ActionOptions::snackbar(QStringLiteral("操作失败")));
}

namespace {

/// Ends a row's running mark however its work ends, unless the page closed.
struct RowDone
{
    ActivityDetailManagementController* self;
    Live live;
    std::function<void()> end;
    // As a destructor it runs on a normal end, an early co_return and an exception alike. `end`
    // uses the controller, so it may be called only while the page is current.
    ~RowDone()
    {
        if (live.current()) end();
    }
};

} // namespace

QCoro::Task<> ActivityDetailManagementController::doConfirmSignUp(qint64 signUpId, Live live)
{
    RowDone done{this, live, [this, signUpId] { setRunning(signUpId, false); }};
    // Built outside the await: this compiler mishandles a braced list there.
    QList<qint64> ids;
    ids.append(signUpId);
    co_await live(_repository.confirmSignUps(_activity->id, ids));
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("该用户报名已确认"));
    // The mark ends only after this reload, when `done` leaves scope, so the row stays marked
    // while it still has its old status.
    co_await fetchSignUps(live);
}

QCoro::Task<> ActivityDetailManagementController::doConfirmPayment(qint64 signUpId, Live live)
{
    RowDone done{this, live, [this, signUpId] { setRunning(signUpId, false); }};
    const ActivitySignUpModel* row = _signUps->find(signUpId);
    if (!row) co_return;
    // Copied, so that what follows does not depend on the list keeping its row.
    const ActivitySignUpModel signUp = *row;
    if (!signUp.signupId.userId) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("用户ID为空，无法查询支付状态"));
        co_return;
    }
    const qint64 activityId = _activity->id;
    const qint64 userId = *signUp.signupId.userId;
    // The attendee's payments for the whole activity, whichever session each
    // names: one confirmation settles them all.
    const QList<ActivityPaymentModel> unpaid =
        co_await live(_repository.getPayments(activityId, userId, QStringLiteral("UNPAID")));
    if (!unpaid.isEmpty()) {
        QList<qint64> ids;
        // Two unpaid payments 11 and 12 go out in one call with [11, 12].
        for (const ActivityPaymentModel& p : unpaid)
            ids.append(p.id);
        co_await live(_repository.confirmPayments(activityId, ids));
        Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("该用户支付已确认"));
        co_await fetchSignUps(live);
        co_return;
    }
    // Nothing unpaid can mean paid already or no payment at all; a second query without a status
    // tells the two apart.
    const QList<ActivityPaymentModel> all = co_await live(_repository.getPayments(activityId, userId));
    const bool paid = std::any_of(all.cbegin(), all.cend(), [](const ActivityPaymentModel& p) { return p.status == u"PAID"; });
    if (paid) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("该用户已支付，无需重复确认"));
        // The row is changed in place, without a reload; decisionOf then answers "paid" for it.
        _signUps->updateWhere(signUpId, [](ActivitySignUpModel& s) { s.status = QStringLiteral("PAID"); });
        co_return;
    }
    Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("没有找到该用户的任何支付项目"));
}

void ActivityDetailManagementController::showCheckInQrCode(const QString& sessionId)
{
    showQr(sessionId, true);
}

void ActivityDetailManagementController::showWriteOffQrCode(const QString& sessionId)
{
    showQr(sessionId, false);
}

void ActivityDetailManagementController::showQr(const QString& sessionId, bool checkIn)
{
    const std::optional<qint64> id = routeargument::idFromQml(sessionId);
    if (!_activity || !id) return;
    const activitycode::Code code{checkIn ? activitycode::Action::CheckIn : activitycode::Action::WriteOff,
                                  _activity->id, *id};
    // The map is replaced whole, so one signal carries text, instruction and session together.
    _qrDialog = {{QStringLiteral("shown"), true},
                 {QStringLiteral("text"), activitycode::text(code)},
                 {QStringLiteral("instruction"),
                  checkIn ? QStringLiteral("向用户出示此码用于签到") : QStringLiteral("向用户出示此码用于核销")},
                 {QStringLiteral("sessionId"), QString::number(*id)}};
    emit qrDialogChanged();
}

void ActivityDetailManagementController::closeQrDialog()
{
    if (!_qrDialog.value(QStringLiteral("shown")).toBool()) return;
    // Only the flag changes: the code and instruction stay in the map until the next showQr.
    _qrDialog.insert(QStringLiteral("shown"), false);
    emit qrDialogChanged();
}

} // namespace nestvale
