#pragma once

#include <QObject>
#include <QVideoFrame>

#include <functional>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace nestvale {

/// Where the scanner's frames come from: the computer's camera, or in
/// tests and on a machine without one a source of generated frames.
class FrameSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// False when there is nothing to show (no camera on this machine).
    virtual bool isAvailable() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual bool hasTorch() const { return false; }
    virtual bool torchOn() const { return false; }
    virtual void setTorch(bool on) { Q_UNUSED(on); }

signals:
    /// A frame, on the thread of this object.
    void frameArrived(const QVideoFrame& frame);
    void runningChanged();
    void torchChanged();
};

/// The system's default video input through Qt Multimedia. Its errors are
/// ignored: the preview simply stays empty.
class CameraFrameSource : public FrameSource
{
    Q_OBJECT

public:
    explicit CameraFrameSource(QObject* parent = nullptr);
    ~CameraFrameSource() override;

    bool isAvailable() const override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    bool hasTorch() const override;
    bool torchOn() const override;
    void setTorch(bool on) override;

private:
    QCamera* _camera = nullptr;
    QMediaCaptureSession* _session = nullptr;
    QVideoSink* _sink = nullptr;
};

} // namespace nestvale

namespace nestvale {

/// Registered in the service registry, it replaces the camera of the
/// scanner pages (tests, and a computer without a camera).
struct FrameSourceFactory
{
    std::function<std::unique_ptr<FrameSource>()> make;
};

} // namespace nestvale
