#pragma once

#include "models/appointment/appointment_personnel.h"
#include "models/appointment/schedule.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/list_model_base.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AppointmentRepository;
class Clock;

/// The slots of one staff member, earliest first, and booking one of them.
/// The route's argument is a map of "tenantId" (integer) and "personnel".
class ScheduleSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ScheduleSelectionBinding")
    /// Rows with the roles scheduleId (decimal text, empty when absent),
    /// dateText ("yyyy-MM-dd (周五)"), timeText ("09:00 - 10:30 (名额: 5)")
    /// and bookable (its end is known and not before now, read when the row
    /// is drawn). A missing time shows as a placeholder.
    Q_PROPERTY(nestvale::ListModelBase* schedules READ schedules CONSTANT)
    /// A booking is on its way: the booking buttons wait for it.
    Q_PROPERTY(bool isBooking READ isBooking NOTIFY isBookingChanged)
    /// The chosen person, for the header; empty after a malformed argument.
    Q_PROPERTY(QString personnelName READ personnelName CONSTANT)
    /// An address (a path under the object store's base); empty when none.
    Q_PROPERTY(QString personnelAvatar READ personnelAvatar CONSTANT)

public:
    ScheduleSelectionController(AppointmentRepository& appointments, const Clock& clock, QString objectStoreBase,
                                QVariant argument, QObject* parent = nullptr);

    ListModelBase* schedules() const { return _list; }
    const QList<Schedule>& scheduleList() const { return _list->items(); }
    bool isBooking() const { return _booking.isOn(); }
    QString personnelName() const;
    QString personnelAvatar() const;

    Q_INVOKABLE void fetchSchedules();
    /// Asks, then books the slot in this row; ignored while a booking runs.
    Q_INVOKABLE void bookSchedule(int row);

signals:
    void isBookingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> book(Live live, qint64 scheduleId);

    AppointmentRepository& _appointments;
    const Clock& _clock;
    QString _objectStoreBase;
    std::optional<qint64> _tenantId;
    std::optional<AppointmentPersonnel> _personnel;
    HeldListModel<Schedule>* _list;
    BusyFlag _booking;
    LatestSlot _loads;
};

} // namespace nestvale
