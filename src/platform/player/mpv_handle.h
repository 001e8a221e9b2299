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
/// `audio` is false. Throws when libmpv cannot be created or initialised.
MpvHandle createMpvHandle(MpvUse use, const char* videoOutput, bool audio);

/// Whether a libmpv reporting client API `loaded` serves a build made
/// against `built`: the same major version, and no older minor one.
bool mpvClientApiServes(unsigned long loaded, unsigned long built);

/// Throws unless the libmpv this process loaded serves the client API the
/// app was built against. Cheap: it starts no core (a player makes its own
/// when it is first needed).
void checkMpvClientApi();

/// Sets which protocols the demuxer may open for the next file.
void restrictMpvProtocols(mpv_handle* handle, MpvUse use);

/// The address a server gave, fit to hand to mpv: none unless it is an
/// absolute http or https address with a host.
std::optional<QString> acceptServerMediaAddress(const QString& address);

} // namespace nestvale
