/*
 * Keeps one session card's input as typed and turns it into times, numbers and a request body only
 * on demand. validate() and toCreationModel() both take their times from times(), so they agree on
 * the defaults only when given the same now. Errors change in validate() alone, so editing a field
 * leaves the last findings standing until the next check.
 */
#include "activity_item_form.h"

#include "platform/i18n/translations.h"

#include <QRegularExpression>

namespace nestvale {

ActivityItemForm::ActivityItemForm(QObject* parent) : QObject(parent) {}

// An equal value returns before the signal, so a QML field that writes back what it has just read
// does not set off another round.
void ActivityItemForm::set(QString& field, const QString& value)
{
    if (field == value) return;
    field = value;
    emit changed();
}

void ActivityItemForm::setNeedFee(bool v)
{
    if (_needFee == v) return;
    _needFee = v;
    emit changed();
}

// The pattern stops at minutes: a text ending in T09:30 is read, one ending in T09:30:15 gives
// none.
std::optional<QDateTime> ActivityItemForm::readTime(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!t.isValid()) return std::nullopt;
    t.setTimeSpec(Qt::LocalTime);
    return t;
}

std::optional<qint64> ActivityItemForm::readWhole(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString s = text.trimmed();
    if (!whole.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    // The pattern checks only the shape; ok catches the range. 9223372036854775808, one above the
    // largest qint64, matches and still gives none.
    const qint64 v = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> ActivityItemForm::readAmount(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString s = text.trimmed();
    if (!amount.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

ActivityItemForm::Times ActivityItemForm::times(const QDateTime& now) const
{
    // The default end counts from now, not from the start: at 10:00, a start of 12:00 with no end
    // gives 11:00, which validate() refuses.
    return {readTime(_startText).value_or(now), readTime(_endText).value_or(now.addSecs(3600))};
}

bool ActivityItemForm::validate(const QDateTime& now)
{
    QString endError, feeError;
    const Times t = times(now);
    // An end left empty whose default (an hour from now) is not after the
    // picked start asks for a time rather than calling it wrong.
    if (t.end <= t.start)
        endError = tr_(readTime(_endText) ? QStringLiteral("error_end_not_after_start")
                                          : QStringLiteral("error_time_required"));
    // With the switch off feeError stays empty, so an earlier fee error is cleared by the next
    // check.
    if (_needFee) {
        const std::optional<double> amount = readAmount(_fee);
        if (!amount || *amount <= 0) feeError = tr_(QStringLiteral("error_fee_required"));
    }
    if (endError != _endError || feeError != _feeError) {
        _endError = endError;
        _feeError = feeError;
        emit errorsChanged();
    }
    return endError.isEmpty() && feeError.isEmpty();
}

ActivityItemCreationModel ActivityItemForm::toCreationModel(const QDateTime& now) const
{
    const Times t = times(now);
    ActivityItemCreationModel m;
    m.startTime = t.start;
    m.endTime = t.end;
    m.locationDetail = _address;
    m.participantLimit = readWhole(_capacity);
    m.needFee = _needFee;
    // A fee typed before the switch went off is not charged.
    if (_needFee) m.feeAmount = readAmount(_fee);
    m.feeCurrencyUnit = _currency;
    return m;
}

} // namespace nestvale
