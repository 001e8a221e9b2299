#pragma once

#include "models/appointment/appointment.h"
#include "models/appointment/appointment_personnel.h"
#include "models/appointment/schedule.h"
#include "platform/http/api_client.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>

namespace nestvale {

/// Appointments: an organisation's bookable staff and their slots, the
/// user's bookings, and a staff member's own slots. The lists send no
/// paging keys and fail with their fixed texts only; the changes show the
/// server's message after their prefix.
class AppointmentRepository
{
public:
    explicit AppointmentRepository(ApiClient& api);

    QCoro::Task<QList<AppointmentPersonnel>> getAppointmentPersonnel(qint64 tenantId);
    QCoro::Task<QList<Appointment>> getMyBookings();
    /// The slots of one staff member (`userId`) of the organisation.
    QCoro::Task<QList<Schedule>> getSchedulesForPersonnel(qint64 tenantId, qint64 userId);
    /// The current staff member's own slots.
    QCoro::Task<QList<Schedule>> getMySchedules();

    QCoro::Task<void> bookAppointment(qint64 scheduleId);
    QCoro::Task<void> cancelBooking(qint64 appointmentId);
    /// Times go out as milliseconds since the epoch.
    QCoro::Task<void> createSchedule(QDateTime startTime, QDateTime endTime, qint64 capacity,
                                     qint64 positionId);
    QCoro::Task<void> deleteSchedule(qint64 scheduleId);

private:
    ApiClient* _api;
};

} // namespace nestvale
