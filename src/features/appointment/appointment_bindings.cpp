/*
 * Registers, for each appointment page, a factory that builds the page's controller from services
 * found in the registry. Running dependencies() builds no controller itself: it hands lazyPut a
 * lambda, and the lookups happen when that lambda runs. The repositories and the configuration
 * must be registered by then, because the results of find() are dereferenced at once. Where a page
 * takes input, the route's argument is passed to its controller uninterpreted.
 */
#include "appointment_bindings.h"

#include "config/app_config.h"
#include "features/appointment/appointment_personnel_controller.h"
#include "features/appointment/create_schedule_controller.h"
#include "features/appointment/my_appointments_controller.h"
#include "features/appointment/my_schedules_controller.h"
#include "features/appointment/schedule_selection_controller.h"
#include "platform/time/clock.h"
#include "repositories/appointment_repository.h"
#include "repositories/tenant_repository.h"

namespace nestvale {

void AppointmentPersonnelBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    // The argument is copied into the lambda because route is a reference that may be gone when
    // the factory runs. The registry is captured by reference and has to outlive the factory.
    registry.lazyPut<AppointmentPersonnelController>([&registry, argument = route.argument] {
        return std::make_unique<AppointmentPersonnelController>(*registry.find<AppointmentRepository>(),
                                                                registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

void ScheduleSelectionBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<ScheduleSelectionController>([&registry, argument = route.argument] {
        return std::make_unique<ScheduleSelectionController>(*registry.find<AppointmentRepository>(),
                                                             Clock::of(registry),
                                                             registry.find<AppConfig>()->ossBaseUrl(), argument);
    });
}

void MyAppointmentsBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<MyAppointmentsController>([&registry] {
        return std::make_unique<MyAppointmentsController>(*registry.find<AppointmentRepository>(),
                                                          Clock::of(registry));
    });
}

void MySchedulesBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<MySchedulesController>([&registry] {
        return std::make_unique<MySchedulesController>(*registry.find<AppointmentRepository>(), Clock::of(registry));
    });
}

void CreateScheduleBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // Two repositories are needed: the tenant one supplies the positions to choose from, the
    // appointment one takes the finished slot.
    registry.lazyPut<CreateScheduleController>([&registry] {
        return std::make_unique<CreateScheduleController>(*registry.find<AppointmentRepository>(),
                                                          *registry.find<TenantRepository>(), Clock::of(registry));
    });
}

} // namespace nestvale
