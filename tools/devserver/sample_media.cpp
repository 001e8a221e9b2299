/*
 * Draws seeded shapes with QPainter and hands them back as encoded bytes held in memory. Stills go
 * straight from one QImage to PNG. For a video, each frame is drawn and compressed to JPEG first,
 * because the AVI headers written afterwards need the largest frame's size. The container is then
 * built from the inside out, as every RIFF chunk states the length of the data it wraps.
 */
#include "sample_media.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtEndian>

namespace nestvale::devserver {

namespace {

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QColor hueColour(int hue, int saturation, int value)
{
    // C++ keeps the sign in %, so the second step lifts negative hues into 0 to 359: -30 becomes
    // 330, and 400 becomes 40.
    return QColor::fromHsv(((hue % 360) + 360) % 360, saturation, value);
}

void drawLandscape(QPainter& p, QSize size, int seed, qreal phase)
{
    // Seeded afresh on every call, so each frame of a video draws the same hills and houses and
    // only `phase` moves the sun. Adding or reordering a draw changes everything drawn after it
    // for the same seed.
    QRandomGenerator random(quint32(seed) * 2654435761u + 17);
    const int hue = random.bounded(360);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, hueColour(hue, 90, 250));
    sky.setColorAt(1, hueColour(hue + 40, 140, 220));
    p.fillRect(QRect(QPoint(0, 0), size), sky);

    // A sun that moves with the phase (videos) and hills in front of it.
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(hueColour(hue + 180, 120, 255));
    // At width 320 the sun starts at 48 and ends at 272, plus a fixed shift of 0 to 32. The + 1
    // keeps the bound above zero for tiny sizes.
    const qreal sunX = w * (0.15 + 0.7 * phase) + random.bounded(int(w / 10) + 1);
    p.drawEllipse(QPointF(sunX, h * 0.3), h * 0.12, h * 0.12);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, h);
        // Bases lie at 0.55, 0.67 and 0.79 of the height, so each later layer is painted over the
        // lower part of the one before.
        const qreal base = h * (0.55 + 0.12 * layer);
        hill.lineTo(0, base);
        for (int x = 0; x <= 8; ++x)
            hill.quadTo(w * (x + 0.5) / 8, base - random.bounded(int(h / 6) + 1), w * (x + 1) / 8, base);
        hill.lineTo(w, h);
        hill.closeSubpath();
        p.setBrush(hueColour(hue + 90 + 25 * layer, 110 + 30 * layer, 200 - 40 * layer));
        p.drawPath(hill);
    }
    // A few houses along the front hill.
    const int houses = 2 + random.bounded(3);
    for (int i = 0; i < houses; ++i) {
        const qreal x = w * (0.1 + 0.8 * i / houses) + random.bounded(int(w / 20) + 1);
        const qreal s = h * 0.12;
        // The houses' feet are just below the front hill's base line at 0.79, so they stand on it.
        const qreal y = h * 0.82;
        p.setBrush(hueColour(hue + 30 * i, 40, 245));
        p.drawRect(QRectF(x, y - s, s, s));
        p.setBrush(hueColour(hue + 200, 160, 170));
        const QPointF roof[] = {{x - s * 0.15, y - s}, {x + s * 0.5, y - s * 1.6}, {x + s * 1.15, y - s}};
        p.drawPolygon(roof, 3);
    }
}

void appendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

/// A RIFF chunk: four-character code, little-endian size, data, a pad byte to an even size.
QByteArray chunk(const char* fourcc, const QByteArray& data)
{
    QByteArray out(fourcc, 4);
    appendLe32(out, quint32(data.size()));
    out += data;
    // The pad byte comes after the size is written and is not counted in it: 3 bytes of data give
    // size 3 and a chunk of 12 bytes.
    if (data.size() % 2) out += '\0';
    return out;
}

QByteArray list(const char* type, const QByteArray& data)
{
    return chunk("LIST", QByteArray(type, 4) + data);
}

} // namespace

QByteArray samplePicturePng(int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sky fills the whole image, so the uninitialised pixels need no clearing first.
    drawLandscape(p, size, seed, 0.5);
    p.end();
    return encoded(image, "PNG");
}

QByteArray sampleAvatarPng(int seed)
{
    const QSize size(160, 160);
    QImage image(size, QImage::Format_ARGB32);
    // The corners outside the round ground are never painted and must start out transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hueColour(seed * 67, 120, 230));
    p.drawEllipse(QRectF(0, 0, 160, 160));
    p.setBrush(hueColour(seed * 67 + 180, 60, 250));
    p.drawEllipse(QPointF(80, 62), 30, 30);
    // Reaches down to 198, so the image's lower edge at 160 cuts it off as shoulders.
    p.drawEllipse(QPointF(80, 150), 52, 48);
    p.end();
    return encoded(image, "PNG");
}

QByteArray sampleVideoAvi(int seed, QSize size, int frames, int framesPerSecond)
{
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (int i = 0; i < frames; ++i) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Runs from 0 on the first frame to 1 on the last; a single frame takes the middle and
        // avoids dividing by zero.
        drawLandscape(p, size, seed, frames > 1 ? qreal(i) / (frames - 1) : 0.5);
        p.end();
        jpegs.append(encoded(image, "JPG", 80));
        largest = qMax(largest, quint32(jpegs.last().size()));
    }

    const quint32 width = quint32(size.width());
    const quint32 height = quint32(size.height());
    QByteArray avih;
    // `framesPerSecond` must not be zero; 8 gives 125000.
    appendLe32(avih, quint32(1'000'000 / framesPerSecond)); // microseconds per frame
    appendLe32(avih, largest * quint32(framesPerSecond));   // max bytes per second
    appendLe32(avih, 0);                                    // padding granularity
    appendLe32(avih, 0x10);                                 // has an index
    appendLe32(avih, quint32(frames));
    appendLe32(avih, 0); // initial frames
    appendLe32(avih, 1); // streams
    appendLe32(avih, largest);
    appendLe32(avih, width);
    appendLe32(avih, height);
    for (int i = 0; i < 4; ++i)
        appendLe32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    appendLe32(strh, 0); // flags
    appendLe16(strh, 0); // priority
    appendLe16(strh, 0); // language
    appendLe32(strh, 0); // initial frames
    appendLe32(strh, 1); // scale
    // Rate over scale is the frame rate, here 8 / 1 by default.
    appendLe32(strh, quint32(framesPerSecond));
    appendLe32(strh, 0); // start
    appendLe32(strh, quint32(frames));
    appendLe32(strh, largest);
    appendLe32(strh, 0xFFFFFFFF); // quality: default
    appendLe32(strh, 0);          // sample size: varies
    appendLe16(strh, 0);
    appendLe16(strh, 0);
    appendLe16(strh, quint16(width));
    appendLe16(strh, quint16(height));

    QByteArray strf;
    // The header's own length, which the fields below must add up to.
    appendLe32(strf, 40);
    appendLe32(strf, width);
    appendLe32(strf, height);
    appendLe16(strf, 1);  // planes
    appendLe16(strf, 24); // bits per pixel
    strf += QByteArray("MJPG", 4);
    appendLe32(strf, width * height * 3);
    for (int i = 0; i < 4; ++i)
        appendLe32(strf, 0);

    QByteArray movi("movi", 4);
    QByteArray index;
    for (const QByteArray& jpeg : jpegs) {
        index += QByteArray("00dc", 4);
        appendLe32(index, 0x10); // a key frame
        // Taken before the frame is appended, as the offset counts from the "movi" code: the first
        // frame is at 4, and after a JPEG of 5001 bytes the next is at 4 + 8 + 5002 = 5014.
        appendLe32(index, quint32(movi.size()));
        appendLe32(index, quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }

    const QByteArray header =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    // `movi` already begins with its list type, so it is wrapped by chunk(); list() would add a
    // second one.
    return chunk("RIFF", QByteArray("AVI ", 4) + header + chunk("LIST", movi) + chunk("idx1", index));
}

} // namespace nestvale::devserver
