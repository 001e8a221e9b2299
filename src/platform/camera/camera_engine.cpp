/*
 * Passes camera frames to the preview and, one at a time, to a decoder on a worker thread. onFrame
 * sends a frame by queued signal and sets the busy flag; onDecoded clears it on the engine's
 * thread and reports any codes. The flag, serial and pause timer are therefore touched on that
 * thread alone and need no lock. After dispose() no more events are reported.
 */
#include "camera_engine.h"

#include "platform/camera/picture_frame_source.h"

#include <QVideoSink>

namespace nestvale {

namespace {

constexpr qint64 kPauseAfterDetectionMs = 250;

} // namespace

CameraEngine::CameraEngine(std::unique_ptr<FrameSource> source, FrameDecode decode, ScannerEngineEvents events)
    : _source(std::move(source)), _events(std::move(events))
{
    // A given source wins, then the picture from the environment, then the real camera, so _source
    // is never null afterwards.
    if (!_source) _source = PictureFrameSource::fromEnvironment();
    if (!_source) _source = std::make_unique<CameraFrameSource>();
    qRegisterMetaType<CodeDetection>();
    // The thread has no parent: it may outlive this engine by one decode.
    _thread = new QThread;
    _decoder = new CodeDecoder(std::move(decode));
    _decoder->moveToThread(_thread);
    connect(_thread, &QThread::finished, _decoder, &QObject::deleteLater);
    connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
    // The decoder lives on the worker thread, so a queued call runs there and does not block the
    // preview.
    connect(this, &CameraEngine::decodeRequested, _decoder, &CodeDecoder::decode, Qt::QueuedConnection);
    connect(_decoder, &CodeDecoder::decoded, this, &CameraEngine::onDecoded, Qt::QueuedConnection);
    _thread->setObjectName(QStringLiteral("code decoder"));
    _thread->start();

    connect(_source.get(), &FrameSource::frameArrived, this, &CameraEngine::onFrame);
    connect(_source.get(), &FrameSource::runningChanged, this, &CameraEngine::stateChanged);
    connect(_source.get(), &FrameSource::torchChanged, this, &CameraEngine::stateChanged);
}

CameraEngine::~CameraEngine()
{
    dispose();
}

void CameraEngine::dispose()
{
    if (_disposed) return;
    _disposed = true;
    // Disconnected before stopping, so that changes caused by stop() no longer reach the event
    // callbacks.
    _source->disconnect(this);
    _source->stop();
    // Nothing more is asked or told; the UI thread does not wait for a frame
    // being decoded (a full-size one can take a while).
    disconnect(this, &CameraEngine::decodeRequested, _decoder, nullptr);
    _decoder->disconnect(this);
    // A decode in progress finishes first; the thread's finished signal then has both decoder and
    // thread deleted.
    _thread->quit();
}

bool CameraEngine::available() const
{
    return _source->isAvailable();
}

bool CameraEngine::running() const
{
    return !_disposed && _source->isRunning();
}

bool CameraEngine::hasTorch() const
{
    return _source->hasTorch();
}

bool CameraEngine::torchOn() const
{
    return _source->torchOn();
}

void CameraEngine::start()
{
    if (!_disposed) _source->start();
}

void CameraEngine::setPreview(QObject* videoSink)
{
    // Null or an object that is not a video sink clears the preview; frames are then still
    // decoded.
    _preview = qobject_cast<QVideoSink*>(videoSink);
}

void CameraEngine::setTorch(bool on)
{
    if (!_disposed) _source->setTorch(on);
}

void CameraEngine::stateChanged()
{
    if (_events.stateChanged) _events.stateChanged();
}

void CameraEngine::onFrame(const QVideoFrame& frame)
{
    if (_disposed) return;
    if (_preview) _preview->setVideoFrame(frame);
    if (_decoding) return;
    // The timer is invalid until the first detection, so the first frame is never held back.
    if (_sinceDetection.isValid() && _sinceDetection.elapsed() < kPauseAfterDetectionMs) return;
    _decoding = true;
    emit decodeRequested(frame, ++_serial);
}

void CameraEngine::onDecoded(const CodeDetection& codes, quint64 serial)
{
    // Only the answer to the latest request counts.
    if (_disposed || serial != _serial) return;
    _decoding = false;
    // No codes means no pause: the next frame is decoded at once.
    if (codes.isEmpty()) return;
    _sinceDetection.start();
    if (_events.detected) _events.detected(codes);
}

} // namespace nestvale

// The module's one entry; the app finds it by name (scanner_engine.h).
extern "C" Q_DECL_EXPORT nestvale::ScannerEngine*
nestvale_make_scanner_engine(nestvale::FrameSource* source, const nestvale::FrameDecode& decode,
                             const nestvale::ScannerEngineEvents& events)
{
    // The engine takes ownership of the raw source; null makes it choose its own.
    return new nestvale::CameraEngine(std::unique_ptr<nestvale::FrameSource>(source), decode, events);
}
