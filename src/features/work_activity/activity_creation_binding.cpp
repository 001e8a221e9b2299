/*
 * Registers a factory that builds the controller from repositories and a clock taken from the
 * registry when it runs; the registry is captured by reference and must outlive the factory.
 */
#include "activity_creation_binding.h"

#include "features/work_activity/activity_creation_controller.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/file_repository.h"

namespace nestvale {

void ActivityCreationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<ActivityCreationController>([&registry] {
        return std::make_unique<ActivityCreationController>(
            *registry.find<ActivityRepository>(), *registry.find<FileRepository>(), Clock::of(registry));
    });
}

} // namespace nestvale
