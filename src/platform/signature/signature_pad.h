#pragma once

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// A pad to sign on with the mouse, a finger or a pen (a pen's events reach
/// it as mouse events): each stroke is drawn thinner the faster it moves,
/// between `minWidth` and `maxWidth`. The drawing exports as a picture of the
/// pad's logical size, whatever the screen's pixel ratio.
class SignaturePad : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal minWidth READ minWidth WRITE setMinWidth NOTIFY styleChanged)
    Q_PROPERTY(qreal maxWidth READ maxWidth WRITE setMaxWidth NOTIFY styleChanged)
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor NOTIFY styleChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY styleChanged)
    /// Nothing has been drawn since the pad was made or cleared.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)

public:
    explicit SignaturePad(QQuickItem* parent = nullptr);

    qreal minWidth() const { return _minWidth; }
    void setMinWidth(qreal width);
    qreal maxWidth() const { return _maxWidth; }
    void setMaxWidth(qreal width);
    QColor penColor() const { return _penColor; }
    void setPenColor(const QColor& color);
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool isEmpty() const { return _strokes.isEmpty(); }

    Q_INVOKABLE void clear();
    /// The drawing, background included, at the pad's logical size and a
    /// pixel ratio of 1; a null image while the pad has no size.
    QImage toImage() const;
    /// toImage() as PNG; empty when there is no picture to give.
    QByteArray toPng() const;

    void paint(QPainter* painter) override;

signals:
    void styleChanged();
    void isEmptyChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    struct Point
    {
        QPointF at;
        qreal width;
    };
    using Stroke = QList<Point>;

    void begin(const QPointF& at);
    void extend(const QPointF& at);
    void end();
    void draw(QPainter& painter) const;

    qreal _minWidth = 1;
    qreal _maxWidth = 4;
    QColor _penColor = Qt::black;
    QColor _backgroundColor = QColor(0xEE, 0xEE, 0xEE);
    QList<Stroke> _strokes;
    bool _drawing = false;
    QElapsedTimer _clock;
    qint64 _lastTime = 0;
    qreal _lastWidth = 0;
};

} // namespace nestvale
