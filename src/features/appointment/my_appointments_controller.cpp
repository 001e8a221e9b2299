/*
 * Shows the user's bookings as two lists, upcoming and history, and cancels a booking on request.
 * One request fills both lists: the answer is sorted by start time, latest first, then split by
 * whether a booking is still upcoming. Labels, colours and the cancel option are worked out from
 * the clock when a row is read, not stored with it. A successful cancellation fetches everything
 * again instead of editing the rows, so the server's answer decides where the booking goes.
 */
#include "my_appointments_controller.h"

#include "features/appointment/appointment_texts.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/time/clock.h"
#include "repositories/appointment_repository.h"

#include <algorithm>

namespace nestvale {

using appointment_texts::clockTime;
using appointment_texts::dateWithWeekday;

namespace {

const QString kConfirmed = QStringLiteral("CONFIRMED");

// Builds one of the two identical models. Their readers keep a reference to the clock, which must
// outlive them; the parent owns the model.
HeldListModel<Appointment>* bookingRows(const Clock& clock, QObject* parent)
{
    // Ended for the label: the end lies before now. Cancellable: it lies after now.
    const auto endedBefore = [&clock](const Appointment& a) {
        // A booking without an end time never counts as ended, so a confirmed one keeps its
        // confirmed label.
        return a.schedule.endTime && *a.schedule.endTime < clock.now();
    };
    using R = Role<Appointment>;
    QList<R> roles{
        R{"appointmentId", [](const Appointment& a) { return QVariant(QString::number(a.id)); }},
        R{"tenantName", [](const Appointment& a) { return QVariant(a.tenantName.value_or(QStringLiteral("未知服务号"))); }},
        R{"staffName",
          [](const Appointment& a) {
              return QVariant(QStringLiteral("服务人员: ") + a.userNickname.value_or(QStringLiteral("N/A")));
          }},
        R{"timeText",
          [](const Appointment& a) {
              const std::optional<QDateTime>& start = a.schedule.startTime;
              return QVariant(QStringLiteral("预约时间: ") + dateWithWeekday(start) + QLatin1Char(' ') +
                              clockTime(start) + QLatin1Char('-') + clockTime(a.schedule.endTime));
          }},
        R{"statusLabel",
          [endedBefore](const Appointment& a) {
              // A confirmed booking ending at 10:00 reads as confirmed at 10:00 and as completed
              // at 10:01, with no change of status from the server. The colour below follows the
              // same test and must stay in step.
              if (a.status == kConfirmed) return QVariant(endedBefore(a) ? QStringLiteral("已完成") : QStringLiteral("已确认"));
              if (a.status == u"CANCELLED") return QVariant(QStringLiteral("已取消"));
              return QVariant(QStringLiteral("未知"));
          }},
        R{"statusColor",
          [endedBefore](const Appointment& a) {
              if (a.status == kConfirmed) return QVariant(endedBefore(a) ? QStringLiteral("blue") : QStringLiteral("green"));
              if (a.status == u"CANCELLED") return QVariant(QStringLiteral("grey"));
              return QVariant(QStringLiteral("orange"));
          }},
        R{"cancellable", [&clock](const Appointment& a) { return QVariant(a.isUpcoming(clock.now())); }},
    };
    return new HeldListModel<Appointment>(std::move(roles), &Appointment::id, parent);
}

} // namespace

MyAppointmentsController::MyAppointmentsController(AppointmentRepository& appointments, const Clock& clock,
                                                   QObject* parent)
    : Controller(parent), _appointments(appointments), _clock(clock), _upcoming(bookingRows(clock, this)),
      _history(bookingRows(clock, this)), _cancelling([this] { emit isCancellingChanged(); })
{
}

void MyAppointmentsController::onInit()
{
    fetchAllAppointments();
}

void MyAppointmentsController::fetchAllAppointments()
{
    // Both lists enter loading together because the single response fills both.
    _upcoming->startReload();
    _history->startReload();
    runLatest(
        _loads, QStringLiteral("My bookings"),
        [this](Live live) -> QCoro::Task<> {
            QString failure;
            try {
                // A throw here comes before either setRows(), so a failed load leaves both lists
                // with their former rows.
                QList<Appointment> all = co_await live(_appointments.getMyBookings());
                // One fixed moment serves the sort and the split. Reading the clock inside the
                // comparator could change the order midway, which std::stable_sort doesn't allow.
                // A missing start counts as now: at 12:00, starts of 09:00, none and 15:00 come
                // out as 15:00, none, 09:00.
                const QDateTime now = _clock.now();
                std::stable_sort(all.begin(), all.end(), [&now](const Appointment& a, const Appointment& b) {
                    return a.schedule.startTime.value_or(now) > b.schedule.startTime.value_or(now);
                });
                QList<Appointment> upcoming, history;
                // Each booking is moved into exactly one list, and both keep the sorted order, so
                // the upcoming list begins with the furthest one.
                for (Appointment& a : all)
                    (a.isUpcoming(now) ? upcoming : history).append(std::move(a));
                _upcoming->setRows(std::move(upcoming));
                _history->setRows(std::move(history));
            } catch (const std::exception& e) {
                failure = errorText(e);
            }
            if (!failure.isEmpty())
                Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                                  QStringLiteral("加载我的预约列表失败: ") + failure);
            _upcoming->stopLoading();
            _history->stopLoading();
        });
}

void MyAppointmentsController::cancelAppointment(const QString& appointmentId)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(appointmentId);
    // The flag is handed to runAction for the whole of cancel(), the question included; while it
    // is on, another tap is dropped. Text that isn't an id is dropped too.
    if (!parsed || _cancelling.isOn()) return;
    const qint64 id = *parsed;
    ActionOptions options;
    options.flag = &_cancelling;
    runAction(QStringLiteral("Booking cancellation"), [this, id](Live live) { return cancel(live, id); }, options);
}

QCoro::Task<> MyAppointmentsController::cancel(Live live, qint64 id)
{
    const bool yes = co_await live(Feedback::instance().confirm(QStringLiteral("确认取消"),
                                                                QStringLiteral("您确定要取消这个预约吗？"),
                                                                QStringLiteral("返回"), QStringLiteral("确认取消"),
                                                                true, Feedback::ConfirmTone::Destructive));
    // Declining ends the action before any request is sent.
    if (!yes) co_return;
    QString failure;
    try {
        co_await live(_appointments.cancelBooking(id));
    } catch (const std::exception& e) {
        // Handled here because the options passed to runAction set only the flag, not failure
        // texts. After a failure the lists aren't fetched again.
        failure = errorText(e);
    }
    if (!failure.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("失败"), QStringLiteral("取消失败: ") + failure);
        co_return;
    }
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("预约已取消"));
    // Reached only once the server accepted; until the new answer arrives the lists aren't edited
    // here.
    fetchAllAppointments();
}

} // namespace nestvale
