#pragma once

#include "platform/controller/controller.h"
#include "platform/player/media_player.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

namespace nestvale {

/// One video over the whole window: follows the player's reports and asks
/// it to play, pause and seek.
class VideoPlayerController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by VideoPlayerBinding")
    Q_PROPERTY(QString videoUri READ videoUri CONSTANT)
    /// The player the page's VideoView shows; null before onInit.
    Q_PROPERTY(nestvale::MediaPlayer* player READ player NOTIFY playerChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    /// Set by the first report that the player is not buffering; never unset.
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    /// The slider's range and value, in whole seconds.
    Q_PROPERTY(int sliderMaximum READ sliderMaximum NOTIFY durationChanged)
    Q_PROPERTY(int sliderValue READ sliderValue NOTIFY timeChanged)
    /// "position / duration", e.g. "01:15 / 01:15".
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)
    /// The volume slider's value, 0 to 100; kept while muted.
    Q_PROPERTY(int volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY volumeChanged)

public:
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    /// `argument` is the route's; anything but a text leaves the address
    /// empty, which the player refuses (the page then keeps its spinner).
    VideoPlayerController(PlayerFactory makePlayer, const QVariant& argument, QObject* parent = nullptr);

    QString videoUri() const { return _videoUri; }
    MediaPlayer* player() const { return _player.get(); }
    bool isPlaying() const { return _isPlaying; }
    bool isReady() const { return _isReady; }
    std::chrono::milliseconds duration() const { return _duration; }
    std::chrono::milliseconds position() const { return _position; }
    int sliderMaximum() const;
    int sliderValue() const;
    QString timeText() const;
    int volume() const { return _volume; }
    bool muted() const { return _muted; }

    /// Whole hours (left out when none), minutes and seconds, two digits each.
    static QString formatDuration(std::chrono::milliseconds duration);

    Q_INVOKABLE void togglePlayPause();
    void seekTo(std::chrono::milliseconds position);
    /// The slider moved: seeks to its value cut to whole seconds.
    Q_INVOKABLE void seekToSliderValue(double seconds);
    /// Sets the volume (clamped to 0..100); a volume above 0 ends a mute.
    Q_INVOKABLE void setVolume(int percent);
    Q_INVOKABLE void toggleMute();

signals:
    void playerChanged();
    void isPlayingChanged();
    void isReadyChanged();
    void durationChanged();
    void timeChanged();
    void volumeChanged();

protected:
    void onInit() override;
    void onClose() override;

private:
    void setPosition(std::chrono::milliseconds position);
    void applyVolume();

    PlayerFactory _makePlayer;
    QString _videoUri;
    std::unique_ptr<MediaPlayer> _player;
    QList<QMetaObject::Connection> _subscriptions;
    bool _isPlaying = false;
    bool _isReady = false;
    std::chrono::milliseconds _duration{0};
    std::chrono::milliseconds _position{0};
    int _volume = 100;
    bool _muted = false;
};

} // namespace nestvale
