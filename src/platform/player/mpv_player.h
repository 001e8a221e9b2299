#pragma once

#include "media_player.h"
#include "mpv_handle.h"

#include <optional>

namespace nestvale::mpv {
struct Api;
}

namespace nestvale {

/// The player on libmpv; a VideoView renders its picture. The first player
/// of a run loads libmpv on a worker thread and starts its core when that
/// is done; until then it keeps what it was asked (the file to open,
/// play or pause, the volume), and a library that cannot be loaded ends in
/// `failed`.
class MpvPlayer : public MediaPlayer
{
    Q_OBJECT

public:
    enum class Output
    {
        /// Picture for a VideoView, sound on the default device.
        VideoView,
        /// Neither picture nor sound (headless runs).
        Silent,
    };

    /// Throws when libmpv is loaded but its core cannot be started.
    explicit MpvPlayer(Output output = Output::VideoView, QObject* parent = nullptr);
    ~MpvPlayer() override;

    void open(const QString& address, bool autoplay) override;
    void openPickedFile(const QString& localPath, bool autoplay) override;
    void play() override;
    void pause() override;
    void seek(std::chrono::milliseconds position) override;
    void setVolume(int percent) override;
    void release() override;
    bool isPlaying() const override { return _playing; }

    /// The core, for the view's render context; empty before it started
    /// and once released.
    MpvHandle handle() const { return _handle; }
    /// A view made its render context: with VideoView output, opening waits
    /// for that (mpv gives up on the picture when it has none yet).
    void renderContextAttached();

signals:
    /// The core started (libmpv was loaded); a view makes its render context.
    void handleStarted();
    /// The core was let go (release); a view drops its render context.
    void handleReleased();

private:
    /// A file asked for that has not been handed to the core yet.
    struct PendingLoad
    {
        QString target;
        bool autoplay = false;
        MpvUse use = MpvUse::ServerMedia;
    };

    void startCore();
    void loadWhenReady();
    void drainEvents();
    void handleProperty(const char* name, int format, void* data);
    void setPlaying(bool playing);
    void setBuffering(bool buffering);

    Output _output;
    const mpv::Api* _mpv = nullptr;
    MpvHandle _handle;
    bool _released = false;
    bool _waitsForView = false;
    std::optional<PendingLoad> _pendingLoad;
    std::optional<int> _volume;
    bool _loaded = false;
    bool _paused = true;
    bool _ended = false;
    bool _playing = false;
    bool _buffering = true;
    bool _cachePaused = false;
    QSize _videoSize;
};

} // namespace nestvale
