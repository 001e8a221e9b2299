/*
 * Lets the user book one of a staff member's slots. The constructor unpacks the route argument
 * into a tenant id and a person, and loading depends on having both. Slots are loaded through
 * loadScheduleList, earliest first. A booking goes from row number to slot id, then through a
 * confirmation to the repository; on success the page gives way to the user's bookings if it is
 * still on top.
 */
#include "schedule_selection_controller.h"

#include "features/appointment/appointment_texts.h"
#include "features/appointment/schedule_list_load.h"
#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/appointment_repository.h"
#include "route_names.h"
#include "platform/navigation/route_argument.h"

#include <QCoroTimer>

#include <algorithm>
#include <chrono>

namespace nestvale {

using namespace std::chrono_literals;
using appointment_texts::clockTime;
using appointment_texts::dateWithWeekday;

ScheduleSelectionController::ScheduleSelectionController(AppointmentRepository& appointments, const Clock& clock,
                                                         QString objectStoreBase, QVariant argument, QObject* parent)
    : Controller(parent), _appointments(appointments), _clock(clock), _objectStoreBase(std::move(objectStoreBase)),
      _booking([this] { emit isBookingChanged(); })
{
    // An argument that is no map gives an empty map here, so the lookups below find nothing
    // instead of failing.
    const QVariantMap map = argument.toMap();
    const auto tenantId = routeargument::integer(map.value(QStringLiteral("tenantId")));
    const QVariant personnel = map.value(QStringLiteral("personnel"));
    // Both members are set together or not at all. A map with tenantId 12 but no personnel leaves
    // both empty, and the person must be stored as exactly AppointmentPersonnel, since no
    // conversion is tried.
    if (argument.typeId() == QMetaType::QVariantMap && tenantId &&
        personnel.metaType() == QMetaType::fromType<AppointmentPersonnel>()) {
        _tenantId = tenantId;
        _personnel = personnel.value<AppointmentPersonnel>();
    }

    using R = Role<Schedule>;
    // The `bookable` role asks the clock on each read, so its answer can change while the rows
    // stay the same. The clock must outlive the model.
    QList<R> roles{
        R{"scheduleId", [](const Schedule& s) { return QVariant(s.id ? QString::number(*s.id) : QString()); }},
        R{"dateText", [](const Schedule& s) { return QVariant(dateWithWeekday(s.startTime)); }},
        R{"timeText",
          [](const Schedule& s) {
              return QVariant(clockTime(s.startTime) + QStringLiteral(" - ") + clockTime(s.endTime) +
                              QStringLiteral(" (名额: ") + QString::number(s.capacity) + QStringLiteral(")"));
          }},
        R{"bookable", [&clock](const Schedule& s) { return QVariant(s.openAt(clock.now())); }},
    };
    _list = new HeldListModel<Schedule>(
        std::move(roles), [](const Schedule& s) { return s.id.value_or(0); }, this);
}

QString ScheduleSelectionController::personnelName() const
{
    return _personnel ? _personnel->userNickname : QString();
}

QString ScheduleSelectionController::personnelAvatar() const
{
    // A person without an avatar is passed on as an empty path; a missing person gives an empty
    // address directly.
    return _personnel ? oss::mediaAddress(_personnel->userAvatarUri.value_or(QString()), _objectStoreBase) : QString();
}

void ScheduleSelectionController::onInit()
{
    if (!_tenantId || !_personnel) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法获取人员信息。"));
        // No request follows on this path, so loadScheduleList will not end the loading state and
        // it has to happen here.
        _list->stopLoading();
        return;
    }
    fetchSchedules();
}

void ScheduleSelectionController::fetchSchedules()
{
    // QML can call this directly, even after onInit has reported a malformed argument. Without the
    // check, the empty optionals would be dereferenced below.
    if (!_tenantId || !_personnel) return;
    const qint64 tenantId = *_tenantId;
    const qint64 userId = _personnel->userId;
    _list->startReload();
    runLatest(
        _loads, QStringLiteral("Schedules of a staff member"),
        [this, tenantId, userId](Live live) -> QCoro::Task<> {
            co_await loadScheduleList(live, _appointments.getSchedulesForPersonnel(tenantId, userId), *_list, _clock,
                                      ScheduleOrder::EarliestFirst);
        });
}

void ScheduleSelectionController::bookSchedule(int row)
{
    if (row < 0 || row >= _list->items().size() || _booking.isOn()) return;
    const Schedule& slot = _list->items().at(row);
    if (!slot.id) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法预约，排班ID无效。"));
        return;
    }
    // Repeats the test behind the `bookable` role, because the slot may have closed since the row
    // was drawn.
    if (!slot.openAt(_clock.now())) return;
    // Copied out of the list, whose rows may be replaced while the confirmation is open.
    const qint64 id = *slot.id;
    ActionOptions options;
    options.flag = &_booking;
    runAction(QStringLiteral("Booking"), [this, id](Live live) { return book(live, id); }, options);
}

QCoro::Task<> ScheduleSelectionController::book(Live live, qint64 scheduleId)
{
    Feedback::ConfirmStyle style;
    style.raisedConfirm = true;
    const bool yes = co_await live(Feedback::instance().confirm(QStringLiteral("确认预约"),
                                                                QStringLiteral("您确定要预约这个时间段吗？"),
                                                                QStringLiteral("取消"), QStringLiteral("确认"), style));
    if (!yes) co_return;
    // The error text is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and the failure path below waits before it reports.
    QString failure;
    try {
        co_await live(_appointments.bookAppointment(scheduleId));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        // The wait goes through `live`, like the other awaits here. The failure path then ends
        // without leaving the page, so another slot can be chosen.
        co_await live(QCoro::sleepFor(300ms));
        Feedback::instance().showSnackbar(QStringLiteral("失败"), QStringLiteral("预约失败: ") + failure);
        co_return;
    }
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("预约成功！"));
    // Only this page gives way to the bookings; one opened above it meanwhile stays.
    if (Router::instance().topRouteId() == ownRoute())
        Router::instance().offNamed(Routes::myAppointments());
}

} // namespace nestvale
