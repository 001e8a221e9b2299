/*
 * Registers a factory for the page's controller; the route's argument is copied into it, and the
 * player is built only when the controller calls its own factory.
 */
#include "video_player_binding.h"

#include "features/video_player/video_player_controller.h"
#include "platform/player/mpv_player.h"

namespace nestvale {

void VideoPlayerBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<VideoPlayerController>([argument = route.argument] {
        return std::make_unique<VideoPlayerController>([] { return std::make_unique<MpvPlayer>(); },
                                                       argument);
    });
}

} // namespace nestvale
