#pragma once

#include "models/appointment/schedule.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/list_model_base.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AppointmentRepository;
class Clock;

/// The current staff member's own slots, latest first: deleting an open
/// one, and creating new ones on the creation page.
class MySchedulesController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by MySchedulesBinding")
    /// Rows with the roles scheduleId (decimal text, empty when absent),
    /// dateText ("yyyy-MM-dd (周五)"), timeText ("HH:mm - HH:mm"),
    /// capacityText ("名额: 5"), positionText ("岗位: ...", empty when the
    /// slot has no position) and ended (its end is known and before now,
    /// read when the card is drawn). A missing time shows as a placeholder;
    /// a slot whose end is not known has not ended and can be deleted.
    Q_PROPERTY(nestvale::ListModelBase* schedules READ schedules CONSTANT)
    /// A deletion is on its way: the delete buttons wait for it.
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY isDeletingChanged)

public:
    MySchedulesController(AppointmentRepository& appointments, const Clock& clock, QObject* parent = nullptr);

    ListModelBase* schedules() const { return _list; }
    const QList<Schedule>& scheduleList() const { return _list->items(); }
    bool isDeleting() const { return _deleting.isOn(); }

    Q_INVOKABLE void fetchSchedules();
    /// Asks, then deletes the slot in this row; ignored while a deletion runs.
    Q_INVOKABLE void deleteSchedule(int row);
    /// Opens the creation page; reloads when it comes back with true.
    Q_INVOKABLE void goTocreateSchedule();
    /// The usage dialog.
    Q_INVOKABLE void showUsageInstructions();

    static QString usageText();

signals:
    void isDeletingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> remove(Live live, qint64 id);

    AppointmentRepository& _appointments;
    const Clock& _clock;
    HeldListModel<Schedule>* _list;
    BusyFlag _deleting;
    BusyFlag _creating;
    LatestSlot _loads;
};

} // namespace nestvale
