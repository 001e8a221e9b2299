#include "activity_item_form.h"

#include "platform/i18n/translations.h"

#include <QRegularExpression>

namespace nestvale {

ActivityItemForm::ActivityItemForm(QObject* parent) : QObject(parent) {}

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

bool ActivityItemForm::validate()
{
    QString startError, endError, feeError;
    const std::optional<QDateTime> start = readTime(_startText);
    const std::optional<QDateTime> end = readTime(_endText);
    // A session is never sent at a made-up time: both ends are picked.
    if (!start) startError = tr_(QStringLiteral("error_time_required"));
    if (!end)
        endError = tr_(QStringLiteral("error_time_required"));
    else if (start && *end <= *start)
        endError = tr_(QStringLiteral("error_end_not_after_start"));
    if (_needFee) {
        const std::optional<double> amount = readAmount(_fee);
        if (!amount || *amount <= 0) feeError = tr_(QStringLiteral("error_fee_required"));
    }
    if (startError != _startError || endError != _endError || feeError != _feeError) {
        _startError = startError;
        _endError = endError;
        _feeError = feeError;
        emit errorsChanged();
    }
    return startError.isEmpty() && endError.isEmpty() && feeError.isEmpty();
}

ActivityItemCreationModel ActivityItemForm::toCreationModel() const
{
    ActivityItemCreationModel m;
    m.startTime = readTime(_startText).value_or(QDateTime());
    m.endTime = readTime(_endText).value_or(QDateTime());
    m.locationDetail = _address;
    m.participantLimit = readWhole(_capacity);
    m.needFee = _needFee;
    // A fee typed before the switch went off is not charged.
    if (_needFee) m.feeAmount = readAmount(_fee);
    m.feeCurrencyUnit = _currency;
    return m;
}

} // namespace nestvale
