#pragma once

#include "support/rest_server.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace nestvale::test {

/// A small PNG of one colour.
inline QByteArray pngBytes(const QColor& colour = Qt::darkCyan)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A picture reply the image cache may keep.
inline Reply pngReply()
{
    return Reply::text(pngBytes(), 200, "image/png").withHeader("Cache-Control", "max-age=3600");
}

} // namespace nestvale::test
