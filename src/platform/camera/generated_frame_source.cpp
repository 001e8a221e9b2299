/*
 * Plays one prepared frame over and over on a timer. The static helpers form a chain, text to
 * picture to frame, and can be used without an instance; the constructor runs it once, and each
 * tick sends that same frame. `start` and `stop` signal a change only when the timer really
 * changes state.
 */
#include "generated_frame_source.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

#include <cstring>

namespace nestvale {

GeneratedFrameSource::GeneratedFrameSource(QString text, std::chrono::milliseconds interval, QObject* parent)
    : FrameSource(parent), _frame(frameWithCode(text))
{
    _timer.setInterval(interval);
    connect(&_timer, &QTimer::timeout, this, [this] {
        ++_sent;
        emit frameArrived(_frame);
    });
}

QImage GeneratedFrameSource::pictureWithCode(const QString& text)
{
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(QColor(90, 96, 104));
    if (text.isEmpty()) return picture; // a frame without any code
    const int side = 300;
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(2).encode(text.toStdWString(), side, side);
    QPainter painter(&picture);
    // Centres the code: a matrix of 300 by 300 starts at x = (640 - 300) / 2 = 170 and y = (480 -
    // 300) / 2 = 90.
    const QPoint origin((picture.width() - matrix.width()) / 2, (picture.height() - matrix.height()) / 2);
    painter.fillRect(QRect(origin, QSize(matrix.width(), matrix.height())), Qt::white);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y)) painter.fillRect(origin.x() + x, origin.y() + y, 1, 1, Qt::black);
    return picture;
}

QVideoFrame GeneratedFrameSource::frameWithCode(const QString& text)
{
    return frameOf(pictureWithCode(text));
}

QVideoFrame GeneratedFrameSource::frameOf(const QImage& source)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    // Format_ARGB32 lies in memory as B, G, R, A on a little-endian machine.
    QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly)) return {};
    // Copied row by row because the frame's rows may be padded: a picture 640 wide has 2560 bytes
    // of pixels per row, while `bytesPerLine` can be more.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
    frame.unmap();
    return frame;
}

void GeneratedFrameSource::start()
{
    // A second start leaves the running interval as it is and emits nothing.
    if (_timer.isActive()) return;
    _timer.start();
    emit runningChanged();
}

void GeneratedFrameSource::stop()
{
    if (!_timer.isActive()) return;
    _timer.stop();
    emit runningChanged();
}

} // namespace nestvale
