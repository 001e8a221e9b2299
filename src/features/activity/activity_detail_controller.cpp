/*
 * Runs one activity's page: it loads the record, its sessions and the user's stages, and turns
 * them into maps and lists for QML. handleArguments does the loading for the first show, for
 * reloads and after a successful sign-up or scan, and showLoaded is where the loaded fields are
 * replaced. Sign-up and scanning each have a busy flag that keeps a second run of the same action
 * from starting. Coroutines receive a Live and pass their awaits through it, because the page may
 * close while a request is running.
 */
#include "activity_detail_controller.h"

#include "features/activity/activity_code.h"
#include "features/activity/activity_list_base.h"
#include "features/content/feed_card_presenter.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/session_reader.h"
#include "route_names.h"
#include "models/support/oss_address.h"

#include <QUrl>

#include <stdexcept>

namespace nestvale {

namespace {

const QString kInvalidArgument = QStringLiteral("无法加载活动，参数不正确。");

/// The activity id the route argument names; none for an invalid argument.
/// A map whose "activity" is some other kind of value is a type error.
std::optional<qint64> activityIdOf(const QVariant& argument)
{
    // A record passed by the caller supplies just its id; its other fields are not shown, as the
    // activity is fetched again.
    if (argument.metaType() == QMetaType::fromType<ActivityModel>()) return argument.value<ActivityModel>().id;
    if (argument.typeId() != QMetaType::QVariantMap) return routeargument::integer(argument);
    const QVariant activity = argument.toMap().value(QStringLiteral("activity"));
    // A missing or null "activity" counts as an invalid argument, which the load reports with
    // kInvalidArgument, unlike a value of the wrong type, which throws here.
    if (!activity.isValid() || activity.isNull()) return std::nullopt;
    if (activity.metaType() != QMetaType::fromType<ActivityModel>())
        throw std::invalid_argument(QStringLiteral("TypeError: \"activity\" 不是活动记录 (%1)")
                                        .arg(QString::fromLatin1(activity.typeName()))
                                        .toStdString());
    return activity.value<ActivityModel>().id;
}

// An absent or empty unit falls back to "¥". A unit without a sign of its own is put before the
// amount with a space, so "USD" and 12.5 read "USD 12.50" in feeText.
QString currencySign(const std::optional<QString>& unit)
{
    if (!unit || *unit == u"CNY") return QStringLiteral("¥");
    if (*unit == u"HKD") return QStringLiteral("HK$");
    return unit->isEmpty() ? QStringLiteral("¥") : *unit + QLatin1Char(' ');
}

// Gives local time without the year; an absent or invalid time becomes empty text, so a session
// without an end reads "05-01 09:00 - ".
QString sessionTime(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid()) return QString();
    return time->toLocalTime().toString(QStringLiteral("MM-dd HH:mm"));
}

/// A stage's own status when the stage is the sign-up, else nothing; a
/// failed look-up leaves that session without a stage.
QCoro::Task<std::optional<QString>> signUpStatus(ActivityRepository* repository, qint64 activityId,
                                                 qint64 sessionId, qint64 userId)
{
    // The exception ends here so that one failed look-up does not fail the whole load. The caller
    // cannot tell a failure from a missing record: both give nothing, and the session gets no
    // entry in the stage map.
    try {
        const std::optional<ActivitySignUpModel> record =
            co_await repository->getSignUpDetail(activityId, sessionId, userId);
        if (record) co_return record->status;
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

} // namespace

ActivityDetailController::ActivityDetailController(ActivityRepository& repository, const SessionReader& session,
                                                   const Clock& clock, QString objectStoreBase, QVariant argument,
                                                   QObject* parent)
    : Controller(parent), _repository(repository), _session(session), _clock(clock),
      _objectStoreBase(std::move(objectStoreBase)), _argument(std::move(argument)),
      _signingUp([this] { emit isSigningUpChanged(); }), _scanning([this] { emit isScanningChanged(); })
{
}

void ActivityDetailController::onInit()
{
    runBackground(QStringLiteral("Activity detail"), [this](Live live) { return handleArguments(live); },
                  ActionOptions::snackbar(QStringLiteral("错误")));
}

QCoro::Task<> ActivityDetailController::load()
{
    return background(QStringLiteral("Activity detail"), [this](Live live) { return handleArguments(live); },
                      ActionOptions::snackbar(QStringLiteral("错误")));
}

void ActivityDetailController::reloadAllData()
{
    // Does nothing until a load has stored an activity, so a reload always has a page to keep
    // while it runs.
    if (!_activity) return;
    runBackground(QStringLiteral("Activity detail"), [this](Live live) { return handleArguments(live); },
                  ActionOptions::snackbar(QStringLiteral("错误")));
}

void ActivityDetailController::setLoading(bool on)
{
    if (_isLoading == on) return;
    _isLoading = on;
    emit isLoadingChanged();
}

QCoro::Task<> ActivityDetailController::handleArguments(Live live)
{
    setLoading(true);
    // A guard object, because the coroutine can end by a return or by an exception from several
    // awaits. Its destructor runs in each case; the test of live comes before self is touched, as
    // the controller may be gone by then.
    struct Done
    {
        ActivityDetailController* self;
        Live live;
        // The load's end in every case, unless the page closed meanwhile.
        ~Done()
        {
            if (live.current()) self->setLoading(false);
        }
    } done{this, live};

    const std::optional<qint64> id = activityIdOf(_argument);
    if (!id) throw AppError(kInvalidArgument);
    const ActivityModel activity = co_await live(_repository.getActivityDetail(*id));
    // A first load shows the activity as soon as it has come, the sessions'
    // spinner under it; a reload keeps the page as it was until everything
    // has come, so its heading, cards and bottom bar tell of one record.
    if (!_activity) showLoaded(activity, {}, {});
    QList<ActivityItemModel> items = co_await live(_repository.getActivityItems(*id));
    QHash<qint64, QString> stages;
    // For a tenant account no stages are resolved, so the map stays empty and sessionsView offers
    // "select" or "plain" rows.
    if (!_session.isTenant()) stages = co_await resolveItemStages(activity, live);
    showLoaded(activity, std::move(items), std::move(stages));
}

// Replaces all three fields before the first signal, so a handler that reads several properties at
// once does not see a new activity beside old sessions or stages. canSignUp depends on the
// activity's window and therefore has to be announced as well.
void ActivityDetailController::showLoaded(const ActivityModel& activity, QList<ActivityItemModel> items,
                                          QHash<qint64, QString> stages)
{
    _activity = activity;
    _activityItems = std::move(items);
    _itemStages = std::move(stages);
    emit activityChanged();
    emit canSignUpChanged();
    emit sessionsChanged();
    watchWindow();
}

// Returns the stage of each attended session by session id. A "SIGN_UP" stage is replaced by the
// status of the sign-up record: session 7 with status "PENDING" ends as 7 to "PENDING", while a
// session at "CHECK_IN" is stored as it is, without a request.
QCoro::Task<QHash<qint64, QString>> ActivityDetailController::resolveItemStages(ActivityModel activity, Live live)
{
    QHash<qint64, QString> stages;
    if (activity.attendItems.isEmpty()) co_return stages;
    const std::optional<SessionAccount> account = _session.currentAccount();
    bool numeric = false;
    // The account id is text, and the look-up needs a number. Without an account, or with an id
    // that is not numeric, the result is empty, even for stages that need no look-up.
    const qint64 userId = account ? account->accountId.toLongLong(&numeric) : 0;
    if (!numeric) co_return stages;

    // Every look-up starts before any is awaited: they run side by side.
    QList<qint64> lookedUp;
    std::vector<QCoro::Task<std::optional<QString>>> lookups;
    for (const AttendItem& item : activity.attendItems) {
        if (item.stage == u"SIGN_UP") {
            lookedUp.append(item.activityItemId);
            lookups.push_back(signUpStatus(&_repository, activity.id, item.activityItemId, userId));
        } else {
            stages.insert(item.activityItemId, item.stage);
        }
    }
    // Both lists were filled in the same step, so index i names the session of look-up i. A
    // session whose status did not come is left out of the map.
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        const std::optional<QString> status = co_await live(std::move(lookups[i]));
        if (status) stages.insert(lookedUp[qsizetype(i)], *status);
    }
    co_return stages;
}

// Computed from the clock at each read and not stored, so the value changes without a setter;
// watchWindow sends the signal that makes the page read it again.
bool ActivityDetailController::canSignUp() const
{
    if (!_activity || !_activity->signUpStartTime || !_activity->signUpEndTime) return false;
    const QDateTime now = _clock.now();
    return now > *_activity->signUpStartTime && now < *_activity->signUpEndTime;
}

void ActivityDetailController::watchWindow()
{
    if (!_activity) return;
    const QDateTime now = _clock.now();
    for (const auto& edge : {_activity->signUpStartTime, _activity->signUpEndTime}) {
        // An edge already past can change nothing more. A window from 9:00 to 17:00 loaded at
        // 12:00 gets a timer for 17:00 alone.
        if (!edge || *edge < now) continue;
        // The extra millisecond is for the strict comparison in canSignUp: exactly at the start
        // the answer is still false, one millisecond later it is true. The cap below is
        // 1,728,000,000 ms, which stays under the 2,147,483,647 of a 32-bit interval.
        const qint64 wait = now.msecsTo(*edge) + 1;
        // Further ahead than a timer reaches, a reload will tell.
        if (wait > qint64(20) * 24 * 3600 * 1000) continue;
        after(std::chrono::milliseconds(wait), [this] { emit canSignUpChanged(); });
    }
}

std::optional<QString> ActivityDetailController::getStageForItem(qint64 sessionId) const
{
    const auto it = _itemStages.constFind(sessionId);
    if (it == _itemStages.cend()) return std::nullopt;
    return *it;
}

void ActivityDetailController::toggleItemSelection(const QString& sessionId)
{
    const std::optional<qint64> id = routeargument::idFromQml(sessionId);
    if (!id) return;
    // removeOne reports whether the id was there, so one call both tests and unticks; a false
    // result means it was not ticked and gets added.
    if (!_selectedItemIds.removeOne(*id)) _selectedItemIds.append(*id);
    emit sessionsChanged();
}

void ActivityDetailController::signUp()
{
    // Without an activity there is no id to sign up for, and doSignUp reads _activity without
    // testing it again.
    if (_signingUp.isOn() || !_activity) return;
    if (_selectedItemIds.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("请至少选择一个要报名的场次"));
        return;
    }
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("报名失败"));
    options.flag = &_signingUp;
    runAction(QStringLiteral("Activity sign-up"), [this](Live live) { return doSignUp(live); }, options);
}

QCoro::Task<> ActivityDetailController::doSignUp(Live live)
{
    co_await live(_repository.signUpForActivity(_activity->id, _selectedItemIds));
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("报名成功！请等待组织者确认。"));
    // Success is announced before the reload, so a reload that fails does not hide that the
    // sign-up went through. The reload fetches the stages that the sign-up has changed.
    co_await load();
    live.check();
}

void ActivityDetailController::scanAndProcessQr()
{
    // doScan relies on this test: it uses _activity after the scanner returns without checking it
    // again.
    if (_scanning.isOn() || !_activity) return;
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("操作失败"));
    options.flag = &_scanning;
    runAction(QStringLiteral("Activity code"), [this](Live live) { return doScan(live); }, options);
}

QCoro::Task<> ActivityDetailController::doScan(Live live)
{
    const QVariant result = co_await live(Router::instance().toNamed(Routes::scanner()));
    const QString text = result.toString();
    // A scanner closed without a result gives empty text. That is answered with a hint and a
    // normal end, not with the failure snackbar of the action.
    if (text.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("未获取到有效的二维码信息"));
        co_return;
    }
    // For "checkin_15:7" the open activity must be 15, and 7 must be among both the loaded
    // sessions and the user's attended ones; then checkIn(15, 7) is sent. Both checks throw on a
    // mismatch, which ends the action before a request.
    const activitycode::Code code = activitycode::read(text, _activity->id);
    QList<qint64> sessionIds;
    for (const ActivityItemModel& session : std::as_const(_activityItems))
        sessionIds.append(session.id);
    // An attended session counts as signed up whatever its stage, so a pending one passes here
    // too.
    QList<qint64> signedUp;
    for (const AttendItem& item : std::as_const(_activity->attendItems))
        signedUp.append(item.activityItemId);
    activitycode::checkSession(code, sessionIds, signedUp);

    const bool checkIn = code.action == activitycode::Action::CheckIn;
    if (checkIn)
        co_await live(_repository.checkIn(code.activityId, code.sessionId));
    else
        co_await live(_repository.writeOff(code.activityId, code.sessionId));
    Feedback::instance().showSnackbar(QStringLiteral("成功"),
                                      checkIn ? QStringLiteral("签到成功！") : QStringLiteral("核销成功！"));
    co_await load();
    live.check();
}

// Compares in upper case but returns an unknown stage in its received spelling: "approved" gives
// "stage_confirmed", "On_hold" stays "On_hold".
QString ActivityDetailController::stageKey(const QString& stage)
{
    const QString upper = stage.toUpper();
    if (upper == u"PENDING") return QStringLiteral("stage_pending");
    if (upper == u"CONFIRMED" || upper == u"APPROVED") return QStringLiteral("stage_confirmed");
    if (upper == u"COMPLETED") return QStringLiteral("stage_completed");
    if (upper == u"REJECTED") return QStringLiteral("stage_rejected");
    if (upper == u"SIGN_UP") return QStringLiteral("stage_signed_up");
    if (upper == u"CHECK_IN") return QStringLiteral("stage_checked_in");
    if (upper == u"WRITE_OFF") return QStringLiteral("stage_written_off");
    if (upper == u"PAID") return QStringLiteral("stage_paid");
    return stage;
}

QString ActivityDetailController::feeText(const ActivityItemModel& session)
{
    // A fee without an amount is shown as zero, "¥0.00" for a session without a unit.
    return currencySign(session.feeCurrencyUnit) + QString::number(session.feeAmount.value_or(0), 'f', 2);
}

QVariantMap ActivityDetailController::activityView() const
{
    // Every key is there, also without an activity: the page's bindings never read nothing.
    const ActivityModel a = _activity.value_or(ActivityModel{});
    const std::optional<Resource> image = a.coverImage();
    const QString cover = image ? oss::mediaAddress(image->uri, _objectStoreBase) : QString();
    // An absent gender limit, or one that is neither MALE nor FEMALE in upper case, falls to the
    // unlimited key below.
    const QString gender = a.genderLimit.value_or(QString()).toUpper();
    // One age bound is enough for hasAge: a lower bound of 18 alone gives true, "18" and an empty
    // ageHigh, so the page has to handle either text being empty.
    return {{"title", a.title},
            {"content", a.content},
            {"coverUrl", cover},
            {"hasAge", a.ageLow.has_value() || a.ageHigh.has_value()},
            {"ageLow", a.ageLow ? QString::number(*a.ageLow) : QString()},
            {"ageHigh", a.ageHigh ? QString::number(*a.ageHigh) : QString()},
            {"genderKey", gender == u"MALE"     ? QStringLiteral("gender_MALE")
                          : gender == u"FEMALE" ? QStringLiteral("gender_FEMALE")
                                                : QStringLiteral("gender_UNLIMITED")},
            {"regionLimit", a.regionLimit.value_or(QString())},
            {"signUpStart", activityrow::minuteText(a.signUpStartTime)},
            {"signUpEnd", activityrow::minuteText(a.signUpEndTime)},
            {"attended", a.attended}};
}

QVariantList ActivityDetailController::sessionsView() const
{
    QVariantList out;
    const bool attended = _activity && _activity->attended;
    for (const ActivityItemModel& s : _activityItems) {
        const std::optional<QString> stage = getStageForItem(s.id);
        // A known stage wins over everything else. Without one, the row can be ticked only while
        // the activity is not attended; an attended activity shows its remaining sessions as plain
        // rows.
        const QString form = stage ? QStringLiteral("stage") : !attended ? QStringLiteral("select")
                                                                         : QStringLiteral("plain");
        // The id travels as text because a JavaScript number is exact only up to 2^53;
        // toggleItemSelection turns it back into a number.
        out.append(QVariantMap{{"id", QString::number(s.id)},
                               {"timeText", sessionTime(s.startTime) + QStringLiteral(" - ") + sessionTime(s.endTime)},
                               {"location", s.locationDetail},
                               {"participantLimit", s.participantLimit},
                               {"needFee", s.needFee},
                               {"feeText", s.needFee ? feeText(s) : QString()},
                               {"form", form},
                               {"stageKey", stage ? stageKey(*stage) : QString()},
                               {"selected", _selectedItemIds.contains(s.id)}});
    }
    return out;
}

} // namespace nestvale
