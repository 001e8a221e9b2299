#include "mpv_player.h"

#include <QFileInfo>
#include <QMetaObject>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>

namespace nestvale {

namespace {

// Reply ids of the observed properties.
enum : uint64_t
{
    kPause = 1,
    kDuration,
    kPosition,
    kEof,
    kCachePause,
    kWidth,
    kHeight
};

std::chrono::milliseconds fromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

} // namespace

MpvPlayer::MpvPlayer(Output output, QObject* parent)
    : MediaPlayer(parent),
      _handle(output == Output::VideoView ? createMpvHandle(MpvUse::ServerMedia, "libmpv", true)
                                          : createMpvHandle(MpvUse::ServerMedia, "null", false)),
      _waitsForView(output == Output::VideoView)
{
    mpv_handle* h = _handle.get();
    mpv_observe_property(h, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(h, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kPosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, kEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(h, kCachePause, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(h, kWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(h, kHeight, "dheight", MPV_FORMAT_INT64);
    // Called on one of mpv's threads: hand the work to ours. Unset in
    // release(), which waits for a call in progress.
    mpv_set_wakeup_callback(
        h,
        [](void* self) {
            auto* player = static_cast<MpvPlayer*>(self);
            QMetaObject::invokeMethod(
                player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer()
{
    release();
}

void MpvPlayer::open(const QString& address, bool autoplay)
{
    if (!_handle) return;
    const std::optional<QString> accepted = acceptServerMediaAddress(address);
    if (!accepted) {
        // Queued, so that reports subscribed right after open() see it.
        QMetaObject::invokeMethod(
            this, [this] { emit failed(QStringLiteral("Only http and https addresses are played")); },
            Qt::QueuedConnection);
        return;
    }
    restrictMpvProtocols(_handle.get(), MpvUse::ServerMedia);
    load(*accepted, autoplay);
}

void MpvPlayer::openPickedFile(const QString& localPath, bool autoplay)
{
    if (!_handle) return;
    const QFileInfo file(localPath);
    if (!file.isFile()) {
        QMetaObject::invokeMethod(
            this, [this] { emit failed(QStringLiteral("The picked file cannot be read")); },
            Qt::QueuedConnection);
        return;
    }
    restrictMpvProtocols(_handle.get(), MpvUse::PickedFile);
    // An absolute path, so that mpv never reads it as a protocol prefix.
    load(file.absoluteFilePath(), autoplay);
}

void MpvPlayer::renderContextAttached()
{
    _waitsForView = false;
    if (!_pendingLoad || !_handle) return;
    const auto [target, autoplay] = *std::exchange(_pendingLoad, std::nullopt);
    load(target, autoplay);
}

void MpvPlayer::load(const QString& target, bool autoplay)
{
    if (_waitsForView) {
        _pendingLoad = std::make_pair(target, autoplay);
        return;
    }
    mpv_set_property_string(_handle.get(), "pause", autoplay ? "no" : "yes");
    const QByteArray utf8 = target.toUtf8();
    const char* command[] = {"loadfile", utf8.constData(), "replace", nullptr};
    const int rc = mpv_command(_handle.get(), command);
    if (rc < 0) {
        const QString message = QString::fromUtf8(mpv_error_string(rc));
        QMetaObject::invokeMethod(
            this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
    }
}

void MpvPlayer::play()
{
    if (!_handle) return;
    // At the end, playing again starts from the beginning.
    if (_ended) seek(std::chrono::milliseconds(0));
    mpv_set_property_string(_handle.get(), "pause", "no");
}

void MpvPlayer::pause()
{
    if (!_handle) return;
    mpv_set_property_string(_handle.get(), "pause", "yes");
}

void MpvPlayer::seek(std::chrono::milliseconds position)
{
    if (!_handle || !_loaded) return;
    const QByteArray seconds =
        QByteArray::number(double(std::max<qint64>(0, position.count())) / 1000.0, 'f', 3);
    const char* command[] = {"seek", seconds.constData(), "absolute", nullptr};
    mpv_command_async(_handle.get(), 0, command);
}

void MpvPlayer::setVolume(int percent)
{
    if (!_handle) return;
    const QByteArray volume = QByteArray::number(std::clamp(percent, 0, 100));
    mpv_set_property_string(_handle.get(), "volume", volume.constData());
}

void MpvPlayer::release()
{
    if (!_handle) return;
    mpv_set_wakeup_callback(_handle.get(), nullptr, nullptr);
    const char* stop[] = {"stop", nullptr};
    mpv_command(_handle.get(), stop);
    _handle.reset();
    _loaded = false;
    setPlaying(false);
    emit handleReleased();
}

void MpvPlayer::drainEvents()
{
    while (_handle) {
        mpv_event* event = mpv_wait_event(_handle.get(), 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        switch (event->event_id) {
        case MPV_EVENT_START_FILE:
            _loaded = false;
            setBuffering(true);
            break;
        case MPV_EVENT_FILE_LOADED:
            _loaded = true;
            setPlaying(!_paused && !_ended);
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            setBuffering(_cachePaused);
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            _loaded = false;
            setPlaying(false);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                emit failed(QString::fromUtf8(mpv_error_string(end->error)));
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* change = static_cast<mpv_event_property*>(event->data);
            handleProperty(change->name, change->format, change->data);
            break;
        }
        default:
            break;
        }
    }
}

void MpvPlayer::handleProperty(const char* name, int format, void* data)
{
    const QByteArray key(name);
    const bool has = format != MPV_FORMAT_NONE && data;
    if (key == "pause") {
        _paused = !has || *static_cast<int*>(data) != 0;
        setPlaying(_loaded && !_paused && !_ended);
    } else if (key == "duration") {
        emit durationChanged(has ? fromSeconds(*static_cast<double*>(data)) : std::chrono::milliseconds(0));
    } else if (key == "time-pos") {
        if (has) emit positionChanged(fromSeconds(*static_cast<double*>(data)));
    } else if (key == "eof-reached") {
        const bool ended = has && *static_cast<int*>(data) != 0;
        if (ended == _ended) return;
        _ended = ended;
        setPlaying(_loaded && !_paused && !_ended);
        emit endOfMediaChanged(_ended);
    } else if (key == "paused-for-cache") {
        _cachePaused = has && *static_cast<int*>(data) != 0;
        if (_loaded) setBuffering(_cachePaused);
    } else if (key == "dwidth" || key == "dheight") {
        const int value = has ? int(*static_cast<int64_t*>(data)) : 0;
        QSize size = _videoSize;
        if (key == "dwidth")
            size.setWidth(value);
        else
            size.setHeight(value);
        if (size == _videoSize) return;
        _videoSize = size;
        emit videoSizeChanged(size.width() > 0 && size.height() > 0 ? size : QSize());
    }
}

void MpvPlayer::setPlaying(bool playing)
{
    if (playing == _playing) return;
    _playing = playing;
    emit playingChanged(playing);
}

void MpvPlayer::setBuffering(bool buffering)
{
    if (buffering == _buffering) return;
    _buffering = buffering;
    emit bufferingChanged(buffering);
}

} // namespace nestvale
