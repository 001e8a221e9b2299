#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// A QR code of `text`, drawn black on white over the item's square (the
/// smaller of its sides), with the standard quiet zone of four modules.
/// Empty text draws nothing.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// The text could not be encoded (too long): nothing is drawn.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    bool failed() const { return _failed; }

    void paint(QPainter* painter) override;

    /// The code's modules, one pixel each, quiet zone included; a null
    /// image when the text is empty or cannot be encoded.
    static QImage modules(const QString& text);

signals:
    void textChanged();
    void failedChanged();

private:
    QString _text;
    QImage _modules;
    bool _failed = false;
};

} // namespace nestvale
