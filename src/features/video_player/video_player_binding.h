#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/video-player": registers VideoPlayerController lazily
/// with an mpv player and the route's address.
struct VideoPlayerBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
