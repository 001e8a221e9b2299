#include "mpv_api.h"

#include <dlfcn.h>

namespace nestvale::mpv {

std::string versionText(unsigned long v)
{
    return std::to_string(v >> 16) + '.' + std::to_string(v & 0xffff);
}

Opened open(const char* file)
{
    Opened opened;
    // RTLD_NOW: a library whose own dependencies do not resolve fails here,
    // not at its first call in the middle of playing.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        opened.error = std::string("libmpv could not be loaded: ") + (why ? why : file);
        return opened;
    }
    auto* api = new Api;
    std::string missing;
#define NESTVALE_MPV_RESOLVE(name, result, params)                                                           \
    api->name = reinterpret_cast<result(*) params>(dlsym(library, "mpv_" #name));                            \
    if (!api->name) missing += std::string(missing.empty() ? "" : ", ") + "mpv_" #name;
    NESTVALE_MPV_FUNCTIONS(NESTVALE_MPV_RESOLVE)
#undef NESTVALE_MPV_RESOLVE
    if (!missing.empty()) {
        delete api;
        opened.error = std::string("libmpv (") + file + ") lacks " + missing;
        return opened;
    }
    const unsigned long served = api->client_api_version();
    if (!clientApiServes(served)) {
        delete api;
        opened.error = "libmpv serves client API " + versionText(served) + ", but this build needs " +
                       versionText(kClientApi) + " or a later " + std::to_string(kClientApi >> 16) + ".x";
        return opened;
    }
    // Kept for the process, as the library is.
    opened.api = api;
    return opened;
}

} // namespace nestvale::mpv
