/*
 * Paints a text as a QR code. Setting the text encodes it once into a small grayscale image, one
 * pixel per module with a white margin, and painting only scales that image into the item's
 * largest centred square. A text that cannot be encoded leaves the image null, which paints
 * nothing and sets the failed state.
 */
#include "qr_code_item.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace nestvale {

namespace {

// In modules, on each side of the code.
constexpr int kQuietZone = 4;

} // namespace

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // Module edges stay sharp when the square is scaled.
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString& text)
{
    if (_text == text) return;
    _text = text;
    _modules = modules(text);
    // An empty text also has no image, but is not a failure.
    const bool failed = !text.isEmpty() && _modules.isNull();
    if (_failed != failed) {
        _failed = failed;
        emit failedChanged();
    }
    emit textChanged();
    update();
}

QImage QrCodeItem::modules(const QString& text)
{
    if (text.isEmpty()) return {};
    ZXing::BitMatrix matrix;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(0);
        // Width and height 0: one pixel per module.
        matrix = writer.encode(text.toStdWString(), 0, 0);
    } catch (const std::exception&) {
        return {};
    }
    // A code of 21 modules gives an image 29 pixels wide: 21 + 2 * 4.
    const int side = matrix.width() + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < matrix.height(); ++y) {
        uchar* line = image.scanLine(y + kQuietZone);
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y)) line[x + kQuietZone] = 0;
        }
    }
    return image;
}

void QrCodeItem::paint(QPainter* painter)
{
    if (_modules.isNull()) return;
    const qreal side = std::min(width(), height());
    // Whole pixels per module where the square allows it, centred.
    const int count = _modules.width();
    // With 29 modules in a 200-pixel square, each gets 6 pixels; the code is 174 wide with 13 left
    // on each side. Below 29 pixels the modules shrink to fractions instead of vanishing.
    const qreal module = side >= count ? std::floor(side / count) : side / count;
    const qreal drawn = module * count;
    const QRectF target((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    // Whitens the whole square, including the strip that rounding down left around the code.
    painter->fillRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side), Qt::white);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, _modules);
}

} // namespace nestvale
