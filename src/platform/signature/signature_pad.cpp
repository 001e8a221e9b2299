/*
 * Records pointer movement as strokes of points, each with its own width, and paints them on the
 * item or into an exported image. Mouse and touch events feed the same begin(), extend() and
 * end(), where extend() derives the width from the speed. paint() and toImage() share draw(),
 * which replays every stroke. Colours are applied at drawing time, so a new pen colour also
 * changes old strokes, while new width limits affect only points still to come.
 */
#include "signature_pad.h"

#include <QBuffer>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace nestvale {

namespace {

/// Speed (logical pixels per millisecond) at which a stroke is half as thick
/// as at rest; the width follows 1 / (1 + speed / this).
constexpr qreal kHalfWidthSpeed = 1.5;
/// How much of the new width a point takes; the rest is the last one's, so
/// a stroke thickens and thins smoothly.
constexpr qreal kWidthSmoothing = 0.4;

} // namespace

SignaturePad::SignaturePad(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // A Qt Quick item accepts no mouse buttons by default, so without this the press handler would
    // not be called.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setAntialiasing(true);
    _clock.start();
}

void SignaturePad::setMinWidth(qreal width)
{
    if (qFuzzyCompare(_minWidth, width)) return;
    _minWidth = width;
    // No repaint here: recorded points keep the width they were given.
    emit styleChanged();
}

void SignaturePad::setMaxWidth(qreal width)
{
    if (qFuzzyCompare(_maxWidth, width)) return;
    _maxWidth = width;
    emit styleChanged();
}

void SignaturePad::setPenColor(const QColor& color)
{
    if (_penColor == color) return;
    _penColor = color;
    emit styleChanged();
    update();
}

void SignaturePad::setBackgroundColor(const QColor& color)
{
    if (_backgroundColor == color) return;
    _backgroundColor = color;
    emit styleChanged();
    update();
}

void SignaturePad::clear()
{
    // Ends a stroke in progress too, so further moves of the same drag are ignored until the next
    // press.
    _drawing = false;
    if (_strokes.isEmpty()) return;
    _strokes.clear();
    update();
    emit isEmptyChanged();
}

void SignaturePad::begin(const QPointF& at)
{
    const bool wasEmpty = _strokes.isEmpty();
    _drawing = true;
    _lastTime = _clock.elapsed();
    // A stroke starts at the middle width: its first speed is not known yet.
    _lastWidth = (_minWidth + _maxWidth) / 2;
    _strokes.append(Stroke{Point{at, _lastWidth}});
    update();
    if (wasEmpty) emit isEmptyChanged();
}

void SignaturePad::extend(const QPointF& at)
{
    if (!_drawing || _strokes.isEmpty()) return;
    Stroke& stroke = _strokes.last();
    const qreal distance = QLineF(stroke.last().at, at).length();
    // Returns without updating the last time, so slow movement adds up: the next kept point is
    // measured over the whole distance and time since the previous one.
    if (distance < 0.5) return;
    const qint64 now = _clock.elapsed();
    // At least 1 ms, so two events within the same millisecond do not divide by zero.
    const qreal elapsed = std::max<qint64>(1, now - _lastTime);
    _lastTime = now;
    const qreal speed = distance / elapsed;
    // With the default widths 1 and 4, a first move of 15 pixels in 10 ms has speed 1.5 and target
    // 4 / 2 = 2; the width then goes from 2.5 to 2.5 - 0.5 * 0.4 = 2.3.
    const qreal target = std::clamp(_maxWidth / (1 + speed / kHalfWidthSpeed), _minWidth, _maxWidth);
    _lastWidth = _lastWidth + (target - _lastWidth) * kWidthSmoothing;
    stroke.append(Point{at, _lastWidth});
    update();
}

void SignaturePad::end()
{
    _drawing = false;
}

void SignaturePad::mousePressEvent(QMouseEvent* event)
{
    begin(event->position());
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event)
{
    extend(event->position());
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event)
{
    // Takes the stroke up to the point of release, which may lie beyond the last move event.
    extend(event->position());
    end();
    event->accept();
}

void SignaturePad::touchEvent(QTouchEvent* event)
{
    // One finger signs; the others are ignored.
    if (event->points().isEmpty()) return;
    const QEventPoint& point = event->points().first();
    switch (event->type()) {
    case QEvent::TouchBegin:
        begin(point.position());
        break;
    case QEvent::TouchUpdate:
        extend(point.position());
        break;
    case QEvent::TouchEnd:
        extend(point.position());
        end();
        break;
    case QEvent::TouchCancel:
        // A cancelled touch keeps the part of the stroke drawn so far.
        end();
        break;
    default:
        break;
    }
    event->accept();
}

void SignaturePad::draw(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Stroke& stroke : _strokes) {
        if (stroke.size() == 1) {
            // A tap leaves a dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(_penColor);
            const qreal r = stroke.first().width / 2;
            painter.drawEllipse(stroke.first().at, r, r);
            continue;
        }
        for (qsizetype i = 1; i < stroke.size(); ++i) {
            // A pen has a single width, so each segment gets its own, the mean of its two ends;
            // the round caps cover the joints between segments of different width.
            QPen pen(_penColor, (stroke.at(i - 1).width + stroke.at(i).width) / 2, Qt::SolidLine, Qt::RoundCap,
                     Qt::RoundJoin);
            painter.setPen(pen);
            painter.drawLine(stroke.at(i - 1).at, stroke.at(i).at);
        }
    }
}

void SignaturePad::paint(QPainter* painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), _backgroundColor);
    draw(*painter);
}

QImage SignaturePad::toImage() const
{
    const QSize size(qRound(width()), qRound(height()));
    // Sides are rounded first, so a side below half a pixel also counts as no size.
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    // A new QImage has uninitialised pixels, so the fill must come before any drawing.
    image.fill(_backgroundColor);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QByteArray SignaturePad::toPng() const
{
    const QImage image = toImage();
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

} // namespace nestvale
