/*
 * Builds the scanner's controller on lookup; when no frame source factory is registered the
 * pointer stays null, which the controller takes as the default camera.
 */
#include "scanner_binding.h"

#include "features/activity/scanner_controller.h"
#include "platform/camera/frame_source.h"

namespace nestvale {

void ScannerBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<ScannerController>([&registry] {
        std::unique_ptr<FrameSource> source;
        if (registry.isRegistered<FrameSourceFactory>()) source = registry.find<FrameSourceFactory>()->make();
        return std::make_unique<ScannerController>(std::move(source));
    });
}

} // namespace nestvale
