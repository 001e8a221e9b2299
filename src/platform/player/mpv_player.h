#pragma once

#include "media_player.h"
#include "mpv_handle.h"

#include <optional>
#include <utility>

namespace nestvale {

/// The player on libmpv; a VideoView renders its picture.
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

    /// Throws when libmpv cannot be started.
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

    /// The core, for the view's render context; empty once released.
    MpvHandle handle() const { return _handle; }
    /// A view made its render context: with VideoView output, opening waits
    /// for that (mpv gives up on the picture when it has none yet).
    void renderContextAttached();

signals:
    /// The core was let go (release); a view drops its render context.
    void handleReleased();

private:
    void load(const QString& target, bool autoplay);
    void drainEvents();
    void handleProperty(const char* name, int format, void* data);
    void setPlaying(bool playing);
    void setBuffering(bool buffering);

    MpvHandle _handle;
    bool _waitsForView = false;
    std::optional<std::pair<QString, bool>> _pendingLoad;
    bool _loaded = false;
    bool _paused = true;
    bool _ended = false;
    bool _playing = false;
    bool _buffering = true;
    bool _cachePaused = false;
    QSize _videoSize;
};

} // namespace nestvale
