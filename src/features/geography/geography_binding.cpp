#include "geography_binding.h"

#include "features/geography/geography_controller.h"
#include "repositories/geography_repository.h"

namespace nestvale {

void GeographyBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<GeographyController>(
        [&registry] { return std::make_unique<GeographyController>(*registry.find<GeographyRepository>()); });
}

} // namespace nestvale
