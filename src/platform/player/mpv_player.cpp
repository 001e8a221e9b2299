/*
 * Runs one playback on a libmpv core and turns what the core reports into the player's signals. An
 * open request is checked, parked as the pending load, and started by loadWhenReady once the core
 * exists and, for video output, the view has its render context. Reports travel the other way: a
 * wakeup on an mpv thread queues drainEvents onto the player's thread, which updates the stored
 * flags and emits only from there. release() is final: it drops the pending load and this player's
 * share of the core, and later open calls return early.
 */
#include "mpv_player.h"

#include "mpv_runtime.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QMetaObject>

#include <algorithm>
#include <utility>
#include <cmath>

namespace nestvale {

namespace {

// Reply ids of the observed properties.
enum : uint64_t
{
    // These ids only tag the subscriptions; handleProperty tells the changes apart by property
    // name.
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
    // The guard comes before the rounding because llround has no defined result for NaN or
    // infinity. So 1.5 gives 1500 ms, while -0.2 and NaN give 0.
    if (!std::isfinite(seconds) || seconds < 0) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

} // namespace

MpvPlayer::MpvPlayer(Output output, QObject* parent)
    : MediaPlayer(parent), _output(output), _waitsForView(output == Output::VideoView)
{
    // With the library already loaded the core starts here, and an exception from startCore
    // reaches whoever constructs the player. On the background path below it is reported through
    // failed instead.
    if (loadedMpvApi()) {
        startCore();
        return;
    }
    // The first video of the run: libmpv loads off this thread, so the page
    // stays live meanwhile. The watcher goes with this player.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        const QString reason = watcher->result();
        watcher->deleteLater();
        // The player may have been released while the library was loading; starting a core now
        // would bring it back to life.
        if (_released) return;
        if (!reason.isEmpty()) {
            emit failed(reason);
            return;
        }
        try {
            startCore();
        } catch (const std::exception& error) {
            emit failed(QString::fromUtf8(error.what()));
            return;
        }
        // Picks up an address that open() parked while there was no core.
        loadWhenReady();
    });
    // Set after the connect, so a load that finishes quickly cannot signal before anyone listens.
    watcher->setFuture(loadMpvInBackground());
}

void MpvPlayer::startCore()
{
    _handle = _output == Output::VideoView ? createMpvHandle(MpvUse::ServerMedia, "libmpv", true)
                                           : createMpvHandle(MpvUse::ServerMedia, "null", false);
    _mpv = &mpvApi();
    mpv_handle* h = _handle.get();
    _mpv->observe_property(h, kPause, "pause", mpv::FormatFlag);
    _mpv->observe_property(h, kDuration, "duration", mpv::FormatDouble);
    _mpv->observe_property(h, kPosition, "time-pos", mpv::FormatDouble);
    _mpv->observe_property(h, kEof, "eof-reached", mpv::FormatFlag);
    _mpv->observe_property(h, kCachePause, "paused-for-cache", mpv::FormatFlag);
    _mpv->observe_property(h, kWidth, "dwidth", mpv::FormatInt64);
    _mpv->observe_property(h, kHeight, "dheight", mpv::FormatInt64);
    // A volume chosen before the core existed was only remembered, so it is applied now.
    if (_volume) {
        const QByteArray volume = QByteArray::number(*_volume);
        _mpv->set_property_string(h, "volume", volume.constData());
    }
    // Called on one of mpv's threads: hand the work to ours. Unset in
    // release(), which waits for a call in progress.
    _mpv->set_wakeup_callback(
        h,
        [](void* self) {
            auto* player = static_cast<MpvPlayer*>(self);
            QMetaObject::invokeMethod(
                player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
    emit handleStarted();
}

MpvPlayer::~MpvPlayer()
{
    release();
}

void MpvPlayer::open(const QString& address, bool autoplay)
{
    if (_released) return;
    const std::optional<QString> accepted = acceptServerMediaAddress(address);
    if (!accepted) {
        // Queued, so that reports subscribed right after open() see it.
        QMetaObject::invokeMethod(
            this, [this] { emit failed(QStringLiteral("Only http and https addresses are played")); },
            Qt::QueuedConnection);
        return;
    }
    // Overwrites a request still waiting: when two opens come before the core is ready, only the
    // second is loaded.
    _pendingLoad = PendingLoad{*accepted, autoplay, MpvUse::ServerMedia};
    loadWhenReady();
}

void MpvPlayer::openPickedFile(const QString& localPath, bool autoplay)
{
    if (_released) return;
    const QFileInfo file(localPath);
    if (!file.isFile()) {
        QMetaObject::invokeMethod(
            this, [this] { emit failed(QStringLiteral("The picked file cannot be read")); },
            Qt::QueuedConnection);
        return;
    }
    // An absolute path, so that mpv never reads it as a protocol prefix.
    _pendingLoad = PendingLoad{file.absoluteFilePath(), autoplay, MpvUse::PickedFile};
    loadWhenReady();
}

void MpvPlayer::renderContextAttached()
{
    _waitsForView = false;
    loadWhenReady();
}

void MpvPlayer::loadWhenReady()
{
    // mpv gives up on the picture when the view has no render context yet.
    if (!_pendingLoad || !_handle || _waitsForView) return;
    // Emptying the slot first means a request is loaded once, however many of the readiness
    // triggers call this.
    const PendingLoad next = *std::exchange(_pendingLoad, std::nullopt);
    // Set anew for each load, since the core is created for server media and one player may
    // alternate between server addresses and picked files.
    restrictMpvProtocols(_handle.get(), next.use);
    // Pause outlives a file change in mpv, so it is set before loadfile to make the new file start
    // in the requested state.
    _mpv->set_property_string(_handle.get(), "pause", next.autoplay ? "no" : "yes");
    const QByteArray utf8 = next.target.toUtf8();
    const char* command[] = {"loadfile", utf8.constData(), "replace", nullptr};
    const int rc = _mpv->command(_handle.get(), command);
    if (rc < 0) {
        const QString message = QString::fromUtf8(_mpv->error_string(rc));
        QMetaObject::invokeMethod(
            this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
    }
}

void MpvPlayer::play()
{
    if (!_handle) {
        // With no core yet, the wish is kept in the pending load, which later decides the initial
        // pause state.
        if (_pendingLoad) _pendingLoad->autoplay = true;
        return;
    }
    // At the end, playing again starts from the beginning.
    if (_ended) seek(std::chrono::milliseconds(0));
    _mpv->set_property_string(_handle.get(), "pause", "no");
}

void MpvPlayer::pause()
{
    if (!_handle) {
        if (_pendingLoad) _pendingLoad->autoplay = false;
        return;
    }
    _mpv->set_property_string(_handle.get(), "pause", "yes");
}

void MpvPlayer::seek(std::chrono::milliseconds position)
{
    // A seek before the file has loaded is dropped, not remembered.
    if (!_handle || !_loaded) return;
    const QByteArray seconds =
        QByteArray::number(double(std::max<qint64>(0, position.count())) / 1000.0, 'f', 3);
    // The target is absolute seconds with three decimals: 1500 ms becomes "1.500", and a negative
    // position becomes "0.000".
    const char* command[] = {"seek", seconds.constData(), "absolute", nullptr};
    _mpv->command_async(_handle.get(), 0, command);
}

void MpvPlayer::setVolume(int percent)
{
    _volume = std::clamp(percent, 0, 100);
    if (!_handle) return;
    const QByteArray volume = QByteArray::number(*_volume);
    _mpv->set_property_string(_handle.get(), "volume", volume.constData());
}

void MpvPlayer::release()
{
    if (_released) return;
    // Set before anything is torn down, so a slot that calls release() again from the signals
    // below returns at once.
    _released = true;
    _pendingLoad.reset();
    if (!_handle) return;
    _mpv->set_wakeup_callback(_handle.get(), nullptr, nullptr);
    const char* stop[] = {"stop", nullptr};
    // The video item may still share the handle, so the core can outlive the reset below; stopping
    // explicitly ends playback regardless.
    _mpv->command(_handle.get(), stop);
    _handle.reset();
    _loaded = false;
    setPlaying(false);
    emit handleReleased();
}

void MpvPlayer::drainEvents()
{
    // The handle is tested on every round because a slot reached from one of these signals may
    // call release().
    while (_handle) {
        // A timeout of 0 polls without blocking. One wakeup can stand for several events, so the
        // queue is read until it is empty.
        const mpv::Event* event = _mpv->wait_event(_handle.get(), 0);
        if (event->eventId == mpv::EventNone) break;
        switch (event->eventId) {
        case mpv::EventStartFile:
            _loaded = false;
            setBuffering(true);
            break;
        case mpv::EventFileLoaded:
            _loaded = true;
            // The pause and end flags may have arrived before the file loaded, when they could not
            // count as playing, so the state is worked out again.
            setPlaying(!_paused && !_ended);
            break;
        case mpv::EventPlaybackRestart:
            setBuffering(_cachePaused);
            break;
        case mpv::EventEndFile: {
            const auto* end = static_cast<const mpv::EndFileEvent*>(event->data);
            _loaded = false;
            setPlaying(false);
            // A file also ends when it is stopped or replaced; only the error reason counts as a
            // failure.
            if (end->reason == mpv::kEndFileReasonError)
                emit failed(QString::fromUtf8(_mpv->error_string(end->error)));
            break;
        }
        case mpv::EventPropertyChange: {
            const auto* change = static_cast<const mpv::PropertyEvent*>(event->data);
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
    // mpv sends a change without data when a property has no value, for instance while no file is
    // open.
    const bool has = format != mpv::FormatNone && data;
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
        // Until the file is loaded, buffering stays on from the start-file event; the cache flag
        // is only stored for the playback restart to use.
        if (_loaded) setBuffering(_cachePaused);
    } else if (key == "dwidth" || key == "dheight") {
        const int value = has ? int(*static_cast<int64_t*>(data)) : 0;
        // Width and height arrive as separate changes. Going from 1280x720 to 1920x1080, width
        // first, reports 1920x720 and then 1920x1080; while either is 0 or unknown, an empty size
        // is reported.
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
    // Callers pass the state they work out without comparing it first; repeats stop here, so
    // listeners hear only real changes.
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
