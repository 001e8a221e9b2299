/*
 * Holds the form for a new bookable slot, checks it and sends it. The positions are fetched on
 * start, while picks and the capacity text are stored as they arrive and judged together when
 * createSchedule() runs. validate() fills the messages beside the fields; what it lets through is
 * copied into an action that send() completes by closing the page. The chosen position is kept as
 * an index into the fetched list, so the code that replaces the list also has to recheck the
 * index.
 */
#include "create_schedule_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/time/clock.h"
#include "repositories/appointment_repository.h"
#include "repositories/tenant_repository.h"

#include <QRegularExpression>

namespace nestvale {

namespace {

// Used both to parse a pick and to hand the stored time back to the pickers, so the two directions
// must stay in the same format.
const QString kPickedFormat = QStringLiteral("yyyy-MM-ddTHH:mm");
const QString kShownFormat = QStringLiteral("yyyy-MM-dd HH:mm");

QString format(const std::optional<QDateTime>& time, const QString& pattern)
{
    return time ? time->toLocalTime().toString(pattern) : QString();
}

} // namespace

CreateScheduleController::CreateScheduleController(AppointmentRepository& appointments, TenantRepository& tenants,
                                                   const Clock& clock, QObject* parent)
    : Controller(parent), _appointments(appointments), _tenants(tenants), _clock(clock)
{
}

void CreateScheduleController::onInit()
{
    fetchTenantPositions();
}

QVariantList CreateScheduleController::positionNames() const
{
    // A list of values, not of texts: the drop-down's delegates read it without warnings.
    QVariantList names;
    for (const Position& p : _positions)
        names << p.positionName;
    return names;
}

QString CreateScheduleController::startTime() const { return format(_start, kPickedFormat); }
QString CreateScheduleController::endTime() const { return format(_end, kPickedFormat); }
QString CreateScheduleController::startText() const { return format(_start, kShownFormat); }
QString CreateScheduleController::endText() const { return format(_end, kShownFormat); }

QString CreateScheduleController::firstDay() const
{
    return _clock.now().toLocalTime().date().toString(Qt::ISODate);
}

QString CreateScheduleController::lastDay() const
{
    // Counts 365 days in seconds, not a calendar year: across a leap day, 2024-01-10 gives
    // 2025-01-09.
    return _clock.now().toLocalTime().addSecs(365 * 24 * 3600).date().toString(Qt::ISODate);
}

// The fallback to now only positions the picker; _start stays empty until a pick arrives, so an
// untouched field still fails validation.
QString CreateScheduleController::startInitialDate() const
{
    return _start.value_or(_clock.now()).toLocalTime().date().toString(Qt::ISODate);
}
QString CreateScheduleController::startInitialTime() const
{
    return _start.value_or(_clock.now()).toLocalTime().toString(QStringLiteral("HH:mm"));
}
QString CreateScheduleController::endInitialDate() const
{
    return _end.value_or(_clock.now()).toLocalTime().date().toString(Qt::ISODate);
}
QString CreateScheduleController::endInitialTime() const
{
    return _end.value_or(_clock.now()).toLocalTime().toString(QStringLiteral("HH:mm"));
}

void CreateScheduleController::fetchTenantPositions()
{
    _positionsLoading = true;
    emit positionsChanged();
    runBackground(QStringLiteral("Positions for a schedule"), [this](Live live) -> QCoro::Task<> {
        bool failed = false;
        try {
            // A throw skips the assignment, so a failed reload keeps the earlier positions.
            _positions = co_await live(_tenants.getPositions(false, true));
        } catch (const std::exception&) {
            failed = true;
        }
        if (failed)
            Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                              QStringLiteral("加载岗位列表失败，请确保您已加入服务号并拥有岗位。"));
        // A shorter list can leave the index past the end: index 4 with 3 positions becomes -1.
        // createSchedule() relies on this when it indexes the list.
        if (_selected >= _positions.size()) _selected = -1;
        _positionsLoading = false;
        emit positionsChanged();
        // selectedPosition notifies through formChanged, so positionsChanged alone would not show
        // a dropped selection.
        emit formChanged();
    });
}

void CreateScheduleController::onPositionSelected(int index)
{
    // An index outside the list means no choice: with 3 positions, 3 becomes -1.
    const int next = index >= 0 && index < _positions.size() ? index : -1;
    if (next == _selected) return;
    _selected = next;
    emit formChanged();
}

void CreateScheduleController::selectDateTime(bool isStart, const QString& picked)
{
    // Text that doesn't parse leaves the form as it was.
    QDateTime time = QDateTime::fromString(picked, kPickedFormat);
    if (!time.isValid()) return;
    time.setTime(QTime(time.time().hour(), time.time().minute()));
    if (isStart) {
        _start = time;
        // An equal end survives: with the end at 10:00, a new start of 10:30 clears it, while
        // 10:00 keeps it for validate() to reject.
        if (_end && *_end < time) _end.reset();
    } else {
        _end = time;
    }
    emit formChanged();
}

bool CreateScheduleController::validate()
{
    // With no positions loaded there is nothing to pick, so this check passes and createSchedule()
    // reports the missing position in a snackbar.
    _positionError = !_positions.isEmpty() && _selected < 0 ? QStringLiteral("请选择一个岗位") : QString();
    _startError = _start ? QString() : QStringLiteral("请选择开始时间");
    if (!_end)
        _endError = QStringLiteral("请选择结束时间");
    else if (_start && *_end < *_start)
        _endError = QStringLiteral("结束时间不能早于开始时间");
    else if (_start && *_end == *_start)
        // A slot of no length could be booked but never attended.
        _endError = QStringLiteral("结束时间须晚于开始时间");
    else
        _endError.clear();
    // The pattern refuses signs that toLongLong() would accept, such as "+5". The ok flag catches
    // digits too large for qint64, and the lower bound catches "0"; "007" passes as 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qint64 number = _capacity.toLongLong(&ok);
    if (_capacity.isEmpty())
        _capacityError = QStringLiteral("请输入可预约人数");
    else if (!digits.match(_capacity).hasMatch() || !ok || number < 1)
        _capacityError = QStringLiteral("请输入一个大于0的有效数字");
    else
        _capacityError.clear();
    // Sent once after all four checks, so one submission shows every failing field.
    emit errorsChanged();
    return _positionError.isEmpty() && _startError.isEmpty() && _endError.isEmpty() && _capacityError.isEmpty();
}

void CreateScheduleController::createSchedule()
{
    // The form is hidden behind the spinner while a creation runs.
    if (busy()) return;
    // Passing means both times are set with the end later, and the capacity is a whole number of
    // at least 1, so it is converted below without another check.
    if (!validate()) return;
    if (_selected < 0) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("请选择一个岗位"));
        return;
    }
    if (!_start || !_end) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("请选择开始和结束时间"));
        return;
    }
    if (*_end <= *_start) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("结束时间不能早于开始时间"));
        return;
    }
    const qint64 capacity = _capacity.toLongLong();
    const qint64 positionId = _positions.at(_selected).id;
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("失败"), QStringLiteral("创建失败: "));
    // The values are captured by copy, so later changes to the form don't alter the slot being
    // sent.
    runAction(QStringLiteral("Schedule creation"),
              [this, start = *_start, end = *_end, capacity, positionId](Live live) {
                  return send(live, start, end, capacity, positionId);
              },
              options);
}

QCoro::Task<> CreateScheduleController::send(Live live, QDateTime start, QDateTime end, qint64 capacity,
                                             qint64 positionId)
{
    // A throw here skips both the closing and the success message; it leaves the coroutine for
    // runAction, whose options carry the failure texts.
    co_await live(_appointments.createSchedule(start, end, capacity, positionId));
    // Closing the page may end this controller's life, so nothing after this touches its members.
    closeOwnRoute(true);
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("排班创建成功"));
}

} // namespace nestvale
