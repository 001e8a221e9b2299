#pragma once

#include "models/activity/activity_creation_request_model.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

/// One session card of the activity creation form: its texts as typed or
/// picked, its fee switch and currency, and the errors its check found.
class ActivityItemForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ActivityCreationController")
    /// "yyyy-MM-ddTHH:mm", local; filled by the date-time picker only.
    Q_PROPERTY(QString startText READ startText WRITE setStartText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText WRITE setEndText NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString capacity READ capacity WRITE setCapacity NOTIFY changed)
    Q_PROPERTY(QString fee READ fee WRITE setFee NOTIFY changed)
    Q_PROPERTY(bool needFee READ needFee WRITE setNeedFee NOTIFY changed)
    /// "HKD" or "CNY".
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    /// The check's findings, each a translation key's text; empty when fine.
    Q_PROPERTY(QString endError READ endError NOTIFY errorsChanged)
    Q_PROPERTY(QString feeError READ feeError NOTIFY errorsChanged)

public:
    explicit ActivityItemForm(QObject* parent = nullptr);

    QString startText() const { return _startText; }
    void setStartText(const QString& v) { set(_startText, v); }
    QString endText() const { return _endText; }
    void setEndText(const QString& v) { set(_endText, v); }
    QString address() const { return _address; }
    void setAddress(const QString& v) { set(_address, v); }
    QString capacity() const { return _capacity; }
    void setCapacity(const QString& v) { set(_capacity, v); }
    QString fee() const { return _fee; }
    void setFee(const QString& v) { set(_fee, v); }
    bool needFee() const { return _needFee; }
    void setNeedFee(bool v);
    QString currency() const { return _currency; }
    void setCurrency(const QString& v) { set(_currency, v); }
    QString endError() const { return _endError; }
    QString feeError() const { return _feeError; }

    /// Checks the card at `now` and shows what it found: the end after the
    /// start (an empty time takes its default); with a fee, an amount above
    /// zero. True when fine.
    bool validate(const QDateTime& now);
    /// The session of the body at `now`: an empty start is now, an empty
    /// end an hour from now. Call after validate() passed.
    ActivityItemCreationModel toCreationModel(const QDateTime& now) const;

    /// "yyyy-MM-ddTHH:mm" read as local time; none when empty or unreadable.
    static std::optional<QDateTime> readTime(const QString& text);
    /// A whole decimal number, optionally signed, spaces around it ignored.
    static std::optional<qint64> readWhole(const QString& text);
    /// A decimal number with an optional fraction, as readWhole.
    static std::optional<double> readAmount(const QString& text);

signals:
    void changed();
    void errorsChanged();

private:
    struct Times
    {
        QDateTime start, end;
    };
    /// The session's times as sent at `now`.
    Times times(const QDateTime& now) const;
    void set(QString& field, const QString& value);

    QString _startText;
    QString _endText;
    QString _address;
    QString _capacity;
    QString _fee;
    bool _needFee = false;
    QString _currency = QStringLiteral("HKD");
    QString _endError;
    QString _feeError;
};

} // namespace nestvale
