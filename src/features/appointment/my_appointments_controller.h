#pragma once

#include "models/appointment/appointment.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/list_model_base.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AppointmentRepository;
class Clock;

/// The user's bookings in two lists, upcoming and history, each with the
/// latest slot first, and cancelling an upcoming one.
class MyAppointmentsController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by MyAppointmentsBinding")
    /// Rows of both lists: appointmentId (decimal text), tenantName,
    /// staffName, timeText ("预约时间: " and the slot), statusLabel,
    /// statusColor ("blue", "green", "grey" or "orange") and cancellable;
    /// the last three read against the clock when the card is drawn.
    Q_PROPERTY(nestvale::ListModelBase* upcoming READ upcoming CONSTANT)
    Q_PROPERTY(nestvale::ListModelBase* history READ history CONSTANT)
    /// A cancellation is on its way: the cancel buttons wait for it.
    Q_PROPERTY(bool isCancelling READ isCancelling NOTIFY isCancellingChanged)

public:
    MyAppointmentsController(AppointmentRepository& appointments, const Clock& clock, QObject* parent = nullptr);

    ListModelBase* upcoming() const { return _upcoming; }
    ListModelBase* history() const { return _history; }
    const QList<Appointment>& upcomingList() const { return _upcoming->items(); }
    const QList<Appointment>& historyList() const { return _history->items(); }
    bool isCancelling() const { return _cancelling.isOn(); }

    Q_INVOKABLE void fetchAllAppointments();
    /// Asks, then cancels the booking with this id (decimal text); ignored
    /// while a cancellation runs.
    Q_INVOKABLE void cancelAppointment(const QString& appointmentId);

signals:
    void isCancellingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> cancel(Live live, qint64 id);

    AppointmentRepository& _appointments;
    const Clock& _clock;
    HeldListModel<Appointment>* _upcoming;
    HeldListModel<Appointment>* _history;
    BusyFlag _cancelling;
    LatestSlot _loads;
};

} // namespace nestvale
