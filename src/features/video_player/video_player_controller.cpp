/*
 * Drives one video page from a media player built by an injected factory. onInit creates and opens
 * the player, then subscribes to its signals, which update the cached play state, duration,
 * position and readiness that the properties read. Play, pause and seek go the other way, to the
 * player, and the shown state changes only once the player reports back. onClose cuts the
 * subscriptions before it releases the player.
 */
#include "video_player_controller.h"

#include <algorithm>

namespace nestvale {

namespace {

// Drops the fraction and raises a negative to 0: 75,900 ms gives 75, -500 ms gives 0.
qint64 wholeSeconds(std::chrono::milliseconds duration)
{
    return std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

} // namespace

VideoPlayerController::VideoPlayerController(PlayerFactory makePlayer, const QVariant& argument,
                                             QObject* parent)
    : Controller(parent), _makePlayer(std::move(makePlayer)),
      _videoUri(argument.metaType() == QMetaType::fromType<QString>() ? argument.toString() : QString())
{
}

void VideoPlayerController::onInit()
{
    _player = _makePlayer();
    emit playerChanged();
    _player->open(_videoUri, /*autoplay=*/true);
    MediaPlayer* p = _player.get();
    _subscriptions << connect(p, &MediaPlayer::playingChanged, this, [this](bool playing) {
        if (playing == _isPlaying) return;
        _isPlaying = playing;
        emit isPlayingChanged();
    });
    _subscriptions << connect(p, &MediaPlayer::durationChanged, this,
                              [this](std::chrono::milliseconds duration) {
                                  _duration = duration;
                                  emit durationChanged();
                                  // timeText and sliderValue read the duration too, yet are
                                  // announced by timeChanged.
                                  emit timeChanged();
                              });
    _subscriptions << connect(p, &MediaPlayer::positionChanged, this,
                              [this](std::chrono::milliseconds position) { setPosition(position); });
    _subscriptions << connect(p, &MediaPlayer::endOfMediaChanged, this, [this](bool ended) {
        // The last position report may fall short of the end, so the end itself moves the slider
        // fully over.
        if (ended) setPosition(_duration);
    });
    _subscriptions << connect(p, &MediaPlayer::bufferingChanged, this, [this](bool buffering) {
        if (buffering || _isReady) return;
        _isReady = true;
        emit isReadyChanged();
    });
}

void VideoPlayerController::onClose()
{
    // Cut first, so that nothing release() makes the player report reaches this controller.
    for (const QMetaObject::Connection& subscription : std::as_const(_subscriptions))
        disconnect(subscription);
    _subscriptions.clear();
    if (_player) _player->release();
}

void VideoPlayerController::setPosition(std::chrono::milliseconds position)
{
    _position = position;
    emit timeChanged();
}

int VideoPlayerController::sliderMaximum() const
{
    const qint64 seconds = wholeSeconds(_duration);
    // A video under one second, or of unknown length, gets 1, so the slider's range is not empty.
    return seconds > 0 ? int(seconds) : 1;
}

int VideoPlayerController::sliderValue() const
{
    // wholeSeconds is never negative, so the clamp's bounds stay in order.
    return int(std::clamp(wholeSeconds(_position), qint64(0), wholeSeconds(_duration)));
}

QString VideoPlayerController::timeText() const
{
    return formatDuration(_position) + QStringLiteral(" / ") + formatDuration(_duration);
}

QString VideoPlayerController::formatDuration(std::chrono::milliseconds duration)
{
    const qint64 total = wholeSeconds(duration);
    const qint64 hours = total / 3600;
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // For 3,675 s: hours 1, minutes 61 % 60 = 1, seconds 15, giving "01:01:15".
    const QString minutesAndSeconds = twoDigits(total / 60 % 60) + u':' + twoDigits(total % 60);
    return hours > 0 ? twoDigits(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

void VideoPlayerController::togglePlayPause()
{
    if (!_player) return;
    if (_isPlaying)
        _player->pause();
    else
        _player->play();
}

void VideoPlayerController::seekTo(std::chrono::milliseconds position)
{
    if (_player) _player->seek(position);
}

void VideoPlayerController::seekToSliderValue(double seconds)
{
    seekTo(std::chrono::seconds(qint64(std::max(0.0, seconds))));
}

void VideoPlayerController::setVolume(int percent)
{
    const int volume = std::clamp(percent, 0, 100);
    // A mute outlasts only a volume of 0: muted with 70 kept, a change to 30 unmutes and plays at
    // 30, while a change to 0 stays muted.
    const bool muted = _muted && volume == 0;
    if (volume == _volume && muted == _muted) return;
    _volume = volume;
    _muted = muted;
    applyVolume();
    emit volumeChanged();
}

void VideoPlayerController::toggleMute()
{
    _muted = !_muted;
    applyVolume();
    emit volumeChanged();
}

void VideoPlayerController::applyVolume()
{
    // The player gets 0 while muted and _volume keeps its number, so toggleMute brings back the
    // old level.
    if (_player) _player->setVolume(_muted ? 0 : _volume);
}

} // namespace nestvale
