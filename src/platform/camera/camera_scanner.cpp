#include "camera_scanner.h"

#include "platform/camera/frame_source.h"

#include <QVideoSink>

namespace nestvale {

namespace {

constexpr qint64 kPauseAfterDetectionMs = 250;

} // namespace

CameraScanner::CameraScanner(std::unique_ptr<FrameSource> source, CodeDecoder::Decode decode, QObject* parent)
    : QObject(parent), _source(source ? std::move(source) : std::make_unique<CameraFrameSource>())
{
    qRegisterMetaType<CodeDetection>();
    // The thread has no parent: it may outlive this scanner by one decode.
    _thread = new QThread;
    _decoder = new CodeDecoder(std::move(decode));
    _decoder->moveToThread(_thread);
    connect(_thread, &QThread::finished, _decoder, &QObject::deleteLater);
    connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
    connect(this, &CameraScanner::decodeRequested, _decoder, &CodeDecoder::decode, Qt::QueuedConnection);
    connect(_decoder, &CodeDecoder::decoded, this, &CameraScanner::onDecoded, Qt::QueuedConnection);
    _thread->setObjectName(QStringLiteral("code decoder"));
    _thread->start();

    connect(_source.get(), &FrameSource::frameArrived, this, &CameraScanner::onFrame);
    connect(_source.get(), &FrameSource::runningChanged, this, &CameraScanner::runningChanged);
    connect(_source.get(), &FrameSource::runningChanged, this, &CameraScanner::torchStateChanged);
    connect(_source.get(), &FrameSource::torchChanged, this, &CameraScanner::torchStateChanged);
}

CameraScanner::~CameraScanner()
{
    dispose();
}

void CameraScanner::dispose()
{
    if (_disposed) return;
    _disposed = true;
    _source->disconnect(this);
    _source->stop();
    // Nothing more is asked or told; the UI thread does not wait for a frame
    // being decoded (a full-size one can take a while).
    disconnect(this, &CameraScanner::decodeRequested, _decoder, nullptr);
    _decoder->disconnect(this);
    _thread->quit();
}

bool CameraScanner::available() const
{
    return _source->isAvailable();
}

bool CameraScanner::running() const
{
    return !_disposed && _source->isRunning();
}

CameraScanner::TorchState CameraScanner::torchState() const
{
    if (!_source->hasTorch()) return TorchState::Unavailable;
    return _source->torchOn() ? TorchState::On : TorchState::Off;
}

void CameraScanner::start()
{
    if (!_disposed) _source->start();
}

void CameraScanner::setPreview(QObject* videoSink)
{
    _preview = qobject_cast<QVideoSink*>(videoSink);
}

void CameraScanner::toggleTorch()
{
    if (_disposed || !_source->isRunning() || !_source->hasTorch()) return;
    _source->setTorch(!_source->torchOn());
}

void CameraScanner::onFrame(const QVideoFrame& frame)
{
    if (_disposed) return;
    if (_preview) _preview->setVideoFrame(frame);
    if (_decoding) return;
    if (_sinceDetection.isValid() && _sinceDetection.elapsed() < kPauseAfterDetectionMs) return;
    _decoding = true;
    emit decodeRequested(frame, ++_serial);
}

void CameraScanner::onDecoded(const CodeDetection& codes, quint64 serial)
{
    if (_disposed || serial != _serial) return;
    _decoding = false;
    if (codes.isEmpty()) return;
    _sinceDetection.start();
    emit detected(codes);
}

} // namespace nestvale
