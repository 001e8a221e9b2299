#pragma once

#include "platform/camera/frame_source.h"
#include "platform/camera/scanner_engine.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace nestvale {

/// The camera code scanner of a page: it shows the source's frames in the
/// page's preview and decodes them on a worker thread, one frame at a time
/// (frames that come while one is decoded are only shown), reporting each
/// frame with codes as one detection and then waiting 250 ms before it
/// detects again. Decoding errors are dropped. The work is the camera
/// module's (camera_engine.h), loaded when the first scanner is made; where
/// it cannot be loaded, there is no camera to show.
class CameraScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its page's controller")
    /// A camera (or another source) is there to show.
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(TorchState torchState READ torchState NOTIFY torchStateChanged)
    /// The torch is lit.
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY torchStateChanged)

public:
    enum class TorchState
    {
        Unavailable,
        Off,
        On,
        Auto,
    };
    Q_ENUM(TorchState)

    /// Without a source, the system's default camera; without `decode`, the
    /// decoder's own reading of every code format.
    explicit CameraScanner(std::unique_ptr<FrameSource> source = {}, FrameDecode decode = {},
                           QObject* parent = nullptr);
    ~CameraScanner() override;

    bool available() const;
    bool running() const;
    TorchState torchState() const;
    bool torchOn() const { return torchState() == TorchState::On; }

    /// Starts the source; the page calls it when its preview is shown.
    Q_INVOKABLE void start();
    /// Where the frames are shown (a VideoOutput's videoSink).
    Q_INVOKABLE void setPreview(QObject* videoSink);
    /// Switches the torch on or off, only while the camera runs and has one.
    Q_INVOKABLE void toggleTorch();
    /// Stops the camera, releases it and lets the decoding thread end once
    /// its decode in progress (if any) ends, without waiting for it; nothing
    /// is reported afterwards.
    void dispose();

signals:
    void detected(const nestvale::CodeDetection& codes);
    void runningChanged();
    void torchStateChanged();

private:
    std::unique_ptr<ScannerEngine> _engine;
    bool _disposed = false;
};

} // namespace nestvale
