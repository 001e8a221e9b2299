/*
 * Sends a picture read from a file as a repeating video frame. `start` loads the file and converts
 * it with `GeneratedFrameSource` before the timer runs, so the first tick already has a frame;
 * `stop` only halts the timer.
 */
#include "picture_frame_source.h"

#include "platform/camera/generated_frame_source.h"

#include <QImage>
#include <QImageReader>
#include <QtGlobal>

namespace nestvale {

PictureFrameSource::PictureFrameSource(QString file, std::chrono::milliseconds interval, QObject* parent)
    : FrameSource(parent), _file(std::move(file))
{
    _timer.setInterval(interval);
    // Reads `_frame` at each tick, so the picture loaded by the latest `start` is the one sent.
    connect(&_timer, &QTimer::timeout, this, [this] { emit frameArrived(_frame); });
}

std::unique_ptr<FrameSource> PictureFrameSource::fromEnvironment()
{
#ifdef NESTVALE_PICTURE_SCANNER
    const QString file = qEnvironmentVariable("NESTVALE_SCANNER_PICTURE");
    if (!file.isEmpty()) return std::make_unique<PictureFrameSource>(file);
#endif
    // Reached when the variable is unset or empty, or the build lacks the macro.
    return {};
}

void PictureFrameSource::start()
{
    if (_timer.isActive()) return;
    QImageReader reader(_file);
    const QImage picture = reader.read();
    if (picture.isNull())
        qWarning("The scanner's picture %s could not be read: %s", qPrintable(_file), qPrintable(reader.errorString()));
    _frame = GeneratedFrameSource::frameOf(picture.isNull() ? GeneratedFrameSource::pictureWithCode({}) : picture);
    _timer.start();
    emit runningChanged();
}

void PictureFrameSource::stop()
{
    if (!_timer.isActive()) return;
    _timer.stop();
    emit runningChanged();
}

} // namespace nestvale
