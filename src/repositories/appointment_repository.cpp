/*
 * Turns each appointment operation into one HTTP request, built as a chain of path, query or body,
 * failure rule and final reader. No method is itself a coroutine: each returns the task its chain
 * produces, so `_api` is read before the method returns and only the client has to live on until
 * the reply. Nothing is cached, so a changed slot or booking shows up only after the list is
 * fetched again.
 */
#include "appointment_repository.h"

#include "repositories/support/endpoint.h"

namespace nestvale {

AppointmentRepository::AppointmentRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<QList<AppointmentPersonnel>> AppointmentRepository::getAppointmentPersonnel(qint64 tenantId)
{
    return rest::get(QStringLiteral("/appointments/personnel"))
        .query(QueryParameters().add("tenantId", tenantId))
        .rule(rest::fixedText("获取可预约人员列表失败"))
        .contentList<AppointmentPersonnel>(*_api);
}

QCoro::Task<QList<Appointment>> AppointmentRepository::getMyBookings()
{
    return rest::get(QStringLiteral("/appointments"))
        .rule(rest::fixedText("获取我的预约列表失败"))
        .contentList<Appointment>(*_api);
}

// `userId` travels under the key `tenantUserId`.
QCoro::Task<QList<Schedule>> AppointmentRepository::getSchedulesForPersonnel(qint64 tenantId, qint64 userId)
{
    return rest::get(QStringLiteral("/appointments/schedules"))
        .query(QueryParameters().add("tenantId", tenantId).add("tenantUserId", userId))
        .rule(rest::fixedText("获取排班列表失败"))
        .contentList<Schedule>(*_api);
}

// Reads the reply with `pageItems`, not `contentList` as the other slot list does, and hands on
// the entries without page figures.
QCoro::Task<QList<Schedule>> AppointmentRepository::getMySchedules()
{
    return rest::get(QStringLiteral("/tenant/appointments/schedules"))
        .rule(rest::fixedText("获取我的排班列表失败"))
        .pageItems<Schedule>(*_api);
}

QCoro::Task<void> AppointmentRepository::bookAppointment(qint64 scheduleId)
{
    return rest::post(QStringLiteral("/appointments"))
        .body(json::Object{{"scheduleId", scheduleId}})
        .rule(rest::prefixed("预约失败: "))
        .none(*_api);
}

// Takes a booking's id, not the `scheduleId` that `bookAppointment` posted.
QCoro::Task<void> AppointmentRepository::cancelBooking(qint64 appointmentId)
{
    return rest::delete_(rest::path("/appointments/", appointmentId))
        .rule(rest::prefixed("取消预约失败: "))
        .none(*_api);
}

QCoro::Task<void> AppointmentRepository::createSchedule(QDateTime startTime, QDateTime endTime,
                                                        qint64 capacity, qint64 positionId)
{
    // Both times must be valid, since Qt defines no epoch value for an invalid one. The number
    // doesn't depend on the time zone: 08:00 at UTC+8 and 00:00 UTC on the same day give the same
    // value.
    return rest::post(QStringLiteral("/tenant/appointments/schedule"))
        .body(json::Object{{"startTime", startTime.toMSecsSinceEpoch()},
                           {"endTime", endTime.toMSecsSinceEpoch()},
                           {"capacity", capacity},
                           {"positionId", positionId}})
        .rule(rest::prefixed("创建排班失败: "))
        .none(*_api);
}

QCoro::Task<void> AppointmentRepository::deleteSchedule(qint64 scheduleId)
{
    return rest::delete_(rest::path("/tenant/appointments/schedule/", scheduleId))
        .rule(rest::prefixed("删除排班失败: "))
        .none(*_api);
}

} // namespace nestvale
