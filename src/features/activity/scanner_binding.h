#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/scanner": registers ScannerController lazily, with the
/// frame source a registered FrameSourceFactory makes, else the camera.
struct ScannerBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
