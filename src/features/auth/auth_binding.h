#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/selection", "/login" and "/register": registers
/// LoginController and RegisterController lazily. A controller already
/// registered keeps its instance, so the entry page and the sign-in page
/// share one LoginController.
struct AuthBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
