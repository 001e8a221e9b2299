#pragma once

#include "platform/navigation/route_definition.h"

#include <memory>

namespace nestvale {

class ProfileController;

/// The binding of "/profile-edit": the profile tab's controller (when the
/// dashboard has not registered it already) and the page's own controller.
struct ProfileBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
    /// The profile tab's controller, the same for both bindings that register it.
    static std::unique_ptr<ProfileController> makeProfileController(ServiceRegistry& registry);
};

} // namespace nestvale
