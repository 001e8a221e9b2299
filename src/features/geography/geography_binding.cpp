/*
 * Registers lazy factories for GeographyController, so the repository is looked up when a factory
 * runs, not at registration. Both factories hold the registry by reference and must not outlive
 * it; they share makeController and differ in the recreatable flag alone.
 */
#include "geography_binding.h"

#include "features/geography/geography_controller.h"
#include "repositories/geography_repository.h"

namespace nestvale {

namespace {

std::unique_ptr<GeographyController> makeController(ServiceRegistry& registry)
{
    return std::make_unique<GeographyController>(*registry.find<GeographyRepository>());
}

} // namespace

void GeographyBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<GeographyController>([&registry] { return makeController(registry); });
}

void GeographyBinding::pickerFactory(ServiceRegistry& registry, const RouteContext&)
{
    constexpr bool recreatable = true;
    registry.lazyPut<GeographyController>([&registry] { return makeController(registry); }, recreatable);
}

} // namespace nestvale
