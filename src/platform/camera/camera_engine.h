#pragma once

#include "platform/camera/code_decoder.h"
#include "platform/camera/frame_source.h"
#include "platform/camera/scanner_engine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <memory>

class QVideoSink;

namespace nestvale {

/// The camera module's scanner: it shows the source's frames in the
/// preview and decodes them on a worker thread, one frame at a time
/// (frames that come while one is decoded are only shown), reporting each
/// frame with codes as one detection and then waiting 250 ms before it
/// detects again. Decoding errors are dropped.
class CameraEngine : public QObject, public ScannerEngine
{
    Q_OBJECT

public:
    /// Without a source, the system's default camera (or the emulator
    /// build's picture, PictureFrameSource::fromEnvironment); without `decode`, the
    /// decoder's own reading.
    CameraEngine(std::unique_ptr<FrameSource> source, FrameDecode decode, ScannerEngineEvents events);
    ~CameraEngine() override;

    bool available() const override;
    bool running() const override;
    bool hasTorch() const override;
    bool torchOn() const override;
    void start() override;
    void setPreview(QObject* videoSink) override;
    void setTorch(bool on) override;
    void dispose() override;

signals:
    /// Asks the worker to decode one frame.
    void decodeRequested(const QVideoFrame& frame, quint64 serial);

private:
    void onFrame(const QVideoFrame& frame);
    void onDecoded(const CodeDetection& codes, quint64 serial);
    void stateChanged();

    std::unique_ptr<FrameSource> _source;
    ScannerEngineEvents _events;
    /// Not owned once disposed: a decode in progress ends on its own, then
    /// the thread and its decoder delete themselves.
    QThread* _thread;
    CodeDecoder* _decoder = nullptr;
    QPointer<QVideoSink> _preview;
    bool _decoding = false;
    bool _disposed = false;
    quint64 _serial = 0;
    QElapsedTimer _sinceDetection;
};

} // namespace nestvale
