#include "mpv_handle.h"

#include <mpv/client.h>

#include <clocale>
#include <stdexcept>
#include <string>

namespace nestvale {

namespace {

void setOption(mpv_handle* handle, const char* name, const char* value)
{
    const int rc = mpv_set_option_string(handle, name, value);
    if (rc < 0)
        throw std::runtime_error(std::string("libmpv refused the option ") + name + ": " +
                                 mpv_error_string(rc));
}

const char* protocolWhitelist(MpvUse use)
{
    return use == MpvUse::PickedFile ? "protocol_whitelist=[file,http,https,tls,tcp]"
                                     : "protocol_whitelist=[http,https,tls,tcp]";
}

} // namespace

void restrictMpvProtocols(mpv_handle* handle, MpvUse use)
{
    // Also binds what a playlist or segment list inside the media opens.
    setOption(handle, "demuxer-lavf-o", protocolWhitelist(use));
}

bool mpvClientApiServes(unsigned long loaded, unsigned long built)
{
    return (loaded >> 16) == (built >> 16) && loaded >= built;
}

void checkMpvClientApi()
{
    const unsigned long loaded = mpv_client_api_version();
    if (mpvClientApiServes(loaded, MPV_CLIENT_API_VERSION)) return;
    auto version = [](unsigned long v) { return std::to_string(v >> 16) + '.' + std::to_string(v & 0xffff); };
    throw std::runtime_error("libmpv serves client API " + version(loaded) + ", but this build needs " +
                             version(MPV_CLIENT_API_VERSION) + " or a later " +
                             std::to_string(MPV_CLIENT_API_VERSION >> 16) + ".x");
}

MpvHandle createMpvHandle(MpvUse use, const char* videoOutput, bool audio)
{
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    MpvHandle handle(mpv_create(), [](mpv_handle* h) {
        if (h) mpv_terminate_destroy(h);
    });
    if (!handle) throw std::runtime_error("libmpv could not be created");
    mpv_handle* h = handle.get();
    // Addresses come from the server: nothing may run code, read files of
    // its own choosing or react to input on our behalf.
    setOption(h, "config", "no");
    setOption(h, "load-scripts", "no");
    setOption(h, "ytdl", "no");
    setOption(h, "osc", "no");
    setOption(h, "input-default-bindings", "no");
    setOption(h, "input-vo-keyboard", "no");
    setOption(h, "terminal", "no");
    restrictMpvProtocols(h, use);
    setOption(h, "vo", videoOutput);
    if (!audio) setOption(h, "ao", "null");
    // Stay on the last frame at the end, and keep the core alive without a file.
    setOption(h, "keep-open", "yes");
    setOption(h, "idle", "yes");
    const int rc = mpv_initialize(h);
    if (rc < 0)
        throw std::runtime_error(std::string("libmpv could not be initialised: ") + mpv_error_string(rc));
    return handle;
}

std::optional<QString> acceptServerMediaAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

} // namespace nestvale
