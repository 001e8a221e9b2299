#pragma once

#include "platform/camera/frame_source.h"

#include <QImage>
#include <QString>
#include <QTimer>

namespace nestvale {

/// A camera stand-in: frames drawn every `interval`, each holding a QR code
/// of `text` (made with the decoder library's own writer) on a grey
/// background (none for an empty text), for tests and for a computer
/// without a camera. It has no torch.
class GeneratedFrameSource : public FrameSource
{
    Q_OBJECT

public:
    explicit GeneratedFrameSource(QString text, std::chrono::milliseconds interval = std::chrono::milliseconds(40),
                                  QObject* parent = nullptr);

    /// One frame holding a QR code of `text`, 640 by 480, in a 32-bit format.
    static QVideoFrame frameWithCode(const QString& text);
    /// The same as a picture.
    static QImage pictureWithCode(const QString& text);
    /// A picture as a frame, in a 32-bit format.
    static QVideoFrame frameOf(const QImage& picture);

    bool isAvailable() const override { return true; }
    void start() override;
    void stop() override;
    bool isRunning() const override { return _timer.isActive(); }
    int framesSent() const { return _sent; }

private:
    QVideoFrame _frame;
    QTimer _timer;
    int _sent = 0;
};

} // namespace nestvale
