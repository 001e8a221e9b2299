/*
 * Reads typed values out of one JSON object and turns every mismatch into a ParseError that names
 * record and key. The constructor refuses anything but an object and keeps it for the later reads,
 * which may come in any order. The optional reads do the work: look up, answer nullopt when
 * absent, check the type, convert. The required reads call present() first and then unwrap the
 * optional read, so both follow the same type rules.
 */
#include "json_fields.h"

#include <QVariant>

#include <cmath>

namespace nestvale {

namespace {
// QJsonObject::value answers Undefined for a key that is not there, while an explicit null is a
// value of its own; the readers treat both as absent.
bool isAbsent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}
// Integers travel as doubles; beyond 2^53 they are no longer exact.
constexpr double kMaxExactInteger = 9007199254740992.0;
} // namespace

JsonFields::JsonFields(const QJsonValue& value, QString record)
    : _record(std::move(record))
{
    if (!value.isObject())
        throw ParseError(QStringLiteral("%1: expected an object, got %2").arg(_record, typeName(value)));
    _object = value.toObject();
}

QString JsonFields::typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("text");
    case QJsonValue::Array: return QStringLiteral("list");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

void JsonFields::fail(const QString& key, const QString& expected, const QJsonValue& got) const
{
    // With record T and key id, a true where an integer belongs gives "T.id: expected an integer,
    // got boolean".
    throw ParseError(QStringLiteral("%1.%2: expected %3, got %4").arg(_record, key, expected, typeName(got)));
}

void JsonFields::missing(const QString& key) const
{
    throw ParseError(QStringLiteral("%1.%2: required value is missing").arg(_record, key));
}

bool JsonFields::has(const QString& key) const
{
    return !isAbsent(_object.value(key));
}

// The gate for required reads: it throws for an absent key, so the optional read that follows
// cannot answer nullopt.
QJsonValue JsonFields::present(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        missing(key);
    return v;
}

std::optional<QString> JsonFields::optText(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isString())
        fail(key, QStringLiteral("text"), v);
    return v.toString();
}

QString JsonFields::text(const QString& key) const
{
    present(key);
    // Unwrapped without a test, which holds only because present() has already thrown for an
    // absent key. The other required reads rely on the same order.
    return *optText(key);
}

std::optional<qint64> JsonFields::optInteger(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("an integer"), v);
    // The decoder keeps whole numbers as 64-bit integers: ids beyond 2^53 stay exact.
    if (v.toVariant().typeId() == QMetaType::LongLong)
        return v.toInteger();
    const double d = v.toDouble();
    // Whole numbers up to and including 2^53 pass. 2.5 fails because its truncated value, 2,
    // differs from it. The range test also protects the cast below, which is undefined for a
    // double that does not fit in 64 bits.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kMaxExactInteger)
        throw ParseError(QStringLiteral("%1.%2: expected an integer, got %3").arg(_record, key, QString::number(d)));
    return static_cast<qint64>(d);
}

qint64 JsonFields::integer(const QString& key) const
{
    present(key);
    return *optInteger(key);
}

std::optional<double> JsonFields::optNumber(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    // QJsonValue reports whole numbers as Double too, so 3 is accepted here as well as 3.5.
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return v.toDouble();
}

double JsonFields::number(const QString& key) const
{
    present(key);
    return *optNumber(key);
}

std::optional<bool> JsonFields::optBoolean(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isBool())
        fail(key, QStringLiteral("a boolean"), v);
    return v.toBool();
}

bool JsonFields::boolean(const QString& key) const
{
    present(key);
    return *optBoolean(key);
}

std::optional<QDateTime> JsonFields::parseDateTime(const QString& text)
{
    QString s = text.trimmed();
    // Index 10 is the place right after a date such as 2024-05-01, so only the separator is
    // changed. The size test keeps at(10) within a shorter text.
    if (s.size() > 10 && s.at(10) == u' ')
        s[10] = u'T';
    // A text without an offset is taken as local time.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

std::optional<QDateTime> JsonFields::optDateTime(const QString& key) const
{
    const auto s = optText(key);
    if (!s)
        return std::nullopt;
    auto dt = parseDateTime(*s);
    // An absent key gave nullopt above; a text that is there but does not parse, an empty one
    // included, is an error.
    if (!dt)
        throw ParseError(QStringLiteral("%1.%2: not a date and time: \"%3\"").arg(_record, key, *s));
    return dt;
}

QDateTime JsonFields::dateTime(const QString& key) const
{
    present(key);
    return *optDateTime(key);
}

std::optional<QJsonObject> JsonFields::optObjectAt(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isObject())
        fail(key, QStringLiteral("an object"), v);
    return v.toObject();
}

QJsonObject JsonFields::objectAt(const QString& key) const
{
    present(key);
    return *optObjectAt(key);
}

std::optional<QJsonArray> JsonFields::optArray(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isArray())
        fail(key, QStringLiteral("a list"), v);
    return v.toArray();
}

QJsonArray JsonFields::array(const QString& key) const
{
    present(key);
    return *optArray(key);
}

QStringList JsonFields::texts(const QString& key) const
{
    QStringList out;
    if (const auto list = optArray(key)) {
        for (const QJsonValue& entry : *list) {
            // One wrong entry fails the whole list, and null counts as wrong: ["a", null] throws
            // with "got null".
            if (!entry.isString())
                fail(key, QStringLiteral("a list of texts"), entry);
            out.append(entry.toString());
        }
    }
    return out;
}

} // namespace nestvale
