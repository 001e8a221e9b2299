#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/post-detail". Its page only says that the post cannot
/// be shown, so there is nothing to register.
struct PostDetailBinding
{
    static void dependencies(ServiceRegistry&, const RouteContext&) {}
};

} // namespace nestvale
