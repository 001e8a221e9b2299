#include "mpv_handle.h"

#include "mpv_runtime.h"

#include <clocale>
#include <stdexcept>
#include <string>

namespace nestvale {

namespace {

void setOption(mpv_handle* handle, const char* name, const char* value)
{
    const mpv::Api& api = mpvApi();
    const int rc = api.set_option_string(handle, name, value);
    if (rc < 0)
        throw std::runtime_error(std::string("libmpv refused the option ") + name + ": " +
                                 api.error_string(rc));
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

MpvHandle createMpvHandle(MpvUse use, const char* videoOutput, bool audio)
{
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    const mpv::Api& api = mpvApi();
    MpvHandle handle(api.create(), [destroy = api.terminate_destroy](mpv_handle* h) {
        if (h) destroy(h);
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
    const int rc = api.initialize(h);
    if (rc < 0)
        throw std::runtime_error(std::string("libmpv could not be initialised: ") + api.error_string(rc));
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
