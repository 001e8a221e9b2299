// The start-up's media runtime check, run as a short process of its own so
// that the app maps nothing of libmpv until a video needs it: it loads the
// library named by its argument and initialises one core as a player
// would. Exits with 0 when both work; otherwise prints why on its output
// and exits with 1.
#include "platform/player/mpv_api.h"

#include <cstdio>
#include <string>

namespace {

int refuse(const std::string& reason)
{
    std::printf("%s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace nestvale;
    const mpv::Opened opened = mpv::open(argc > 1 ? argv[1] : mpv::kLibraryFile);
    if (!opened.api) return refuse(opened.error);
    const mpv::Api& api = *opened.api;
    mpv_handle* core = api.create();
    if (!core) return refuse("libmpv could not be created");
    // Nothing of the user's configuration, no outputs: only whether a core starts.
    for (const auto& [name, value] : {std::pair{"config", "no"},
                                      {"terminal", "no"},
                                      {"load-scripts", "no"},
                                      {"ytdl", "no"},
                                      {"vo", "null"},
                                      {"ao", "null"}}) {
        api.set_option_string(core, name, value);
    }
    const int rc = api.initialize(core);
    api.terminate_destroy(core);
    if (rc < 0) return refuse(std::string("libmpv could not be initialised: ") + api.error_string(rc));
    return 0;
}
