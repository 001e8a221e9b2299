#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// "/appointment-personnel": AppointmentPersonnelController, lazily, with the
/// app-wide appointment repository.
struct AppointmentPersonnelBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/schedule-selection": ScheduleSelectionController.
struct ScheduleSelectionBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/my-appointments": MyAppointmentsController.
struct MyAppointmentsBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/my-schedules": MySchedulesController.
struct MySchedulesBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/create-schedule": CreateScheduleController, with the appointment and
/// organisation repositories.
struct CreateScheduleBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
