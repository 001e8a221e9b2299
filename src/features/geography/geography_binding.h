#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/geography-selection": registers GeographyController
/// lazily with the app's GeographyRepository.
struct GeographyBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
    /// For a page that opens the picker: the same factory, re-creatable, so
    /// that every opening of the picker starts a fresh controller.
    static void pickerFactory(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
