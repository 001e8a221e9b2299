#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

struct mpv_handle;

namespace nestvale {

/// An mpv core; destroyed (with its threads) when the last owner lets go.
/// The video item shares it because its render context must go first.
using MpvHandle = std::shared_ptr<mpv_handle>;

/// What an mpv core is made for: that decides its outputs and which
/// protocols its demuxer may open.
enum class MpvUse
{
    /// Plays server addresses: http and https only.
    ServerMedia,
    /// Reads a file the user picked: local files as well.
    PickedFile,
};

/// A core that reads no configuration, scripts or site extractors, binds no
/// keys and draws no on-screen controls, initialised with `videoOutput`
/// ("libmpv" for the render API, "null" for none) and no audio output when
/// `audio` is false. Loads libmpv first if this process has not yet
/// (mpvApi()). Throws when libmpv cannot be loaded, created or initialised.
MpvHandle createMpvHandle(MpvUse use, const char* videoOutput, bool audio);

/// Sets which protocols the demuxer may open for the next file.
void restrictMpvProtocols(mpv_handle* handle, MpvUse use);

/// The address a server gave, fit to hand to mpv: none unless it is an
/// absolute http or https address with a host.
std::optional<QString> acceptServerMediaAddress(const QString& address);

} // namespace nestvale
