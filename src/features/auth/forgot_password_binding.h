#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/forgot-password": an AuthRepository over the REST client
/// (the one registered at start-up takes precedence) and the page's
/// ForgotPasswordController, both lazily.
struct ForgotPasswordBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
