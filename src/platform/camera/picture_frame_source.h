#pragma once

#include "platform/camera/frame_source.h"

#include <QString>
#include <QTimer>
#include <QVideoFrame>

#include <chrono>
#include <memory>

namespace nestvale {

/// A camera stand-in of the emulator build: frames of the picture in a
/// file (a screenshot of a code shown on another screen), read again at
/// every start, so that a scan can be tried on a computer without a camera.
/// A file that cannot be read gives empty grey frames and a warning. It has
/// no torch.
class PictureFrameSource : public FrameSource
{
    Q_OBJECT

public:
    explicit PictureFrameSource(QString file, std::chrono::milliseconds interval = std::chrono::milliseconds(100),
                                QObject* parent = nullptr);

    /// The source an emulator build uses instead of the camera when the
    /// environment names a picture (NESTVALE_SCANNER_PICTURE), else none.
    static std::unique_ptr<FrameSource> fromEnvironment();

    bool isAvailable() const override { return true; }
    void start() override;
    void stop() override;
    bool isRunning() const override { return _timer.isActive(); }

private:
    QString _file;
    QVideoFrame _frame;
    QTimer _timer;
};

} // namespace nestvale
