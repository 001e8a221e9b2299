/*
 * Turns a decoded JSON object into typed values, one key at a time. The strict reads fetch through
 * given(), which folds null into absent, then check the type and throw ParseError on a mismatch.
 * The opt reads are the base: the "Or" forms replace an absent value by a fallback, and the
 * required forms hand the result to present(). The free functions in json classify and print
 * values, and read date-times in three steps: a shape check, a hand-made reading of the usual
 * form, then Qt's own reader.
 */
#include "json_reader.h"

#include "platform/http/json_body.h"

#include <QCborValue>
#include <QJsonDocument>

namespace nestvale {

namespace json {

// QJsonValue has a single number type, so the CBOR form is asked how the number is held: 42 comes
// out as an integer, 12.5 as a double.
bool isInteger(const QJsonValue& value)
{
    return value.isDouble() && QCborValue::fromJsonValue(value).isInteger();
}

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("boolean");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("list");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QString textForm(const QJsonValue& value)
{
    // An absent value reads as "null" here, where the envelope's reading gives "".
    return value.isUndefined() ? QStringLiteral("null") : JsonBody::textForm(value);
}

namespace {

/// YYYY-MM-DD, then optionally [T ]hh:mm, :ss and .fraction, then optionally
/// Z or an offset (+hh, +hhmm, +hh:mm); digits are ASCII. Read by hand: a
/// feed page holds a hundred of these.
bool hasIsoShape(QStringView t)
{
    // The one cursor of this check. digits() can stop part way through its count, but each caller
    // then returns false, so a half-moved cursor is never used.
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto isDigit = [&](qsizetype at) { return at < n && t[at] >= u'0' && t[at] <= u'9'; };
    const auto digits = [&](int count) {
        for (int k = 0; k < count; ++k, ++i)
            if (!isDigit(i)) return false;
        return true;
    };
    const auto take = [&](char16_t c) {
        if (i >= n || t[i] != c) return false;
        ++i;
        return true;
    };
    // Only the shape is tested, not the ranges: "2024-13-45" passes here and is refused later,
    // when a date is made of it.
    if (!digits(4) || !take(u'-') || !digits(2) || !take(u'-') || !digits(2)) return false;
    // A bare date takes neither separator and goes on to the zone test with the cursor at 10.
    if (take(u'T') || take(u' ')) {
        if (!digits(2) || !take(u':') || !digits(2)) return false;
        if (take(u':')) {
            if (!digits(2)) return false;
            if (take(u'.')) {
                if (!digits(1)) return false;
                while (isDigit(i)) ++i;
            }
        }
    }
    if (take(u'Z')) return i == n;
    if (take(u'+') || take(u'-')) {
        if (!digits(2)) return false;
        // "+08" ends here. "+0800" and "+08:00" go on to two more digits; the colon may be
        // missing, so the answer of take() is dropped.
        if (i == n) return true;
        take(u':');
        if (!digits(2)) return false;
    }
    // Anything left over, such as a word after the time, refuses the whole text.
    return i == n;
}

/// The server's usual form, YYYY-MM-DDThh:mm:ss with optional .mmm and an
/// optional Z or +hh:mm, assembled without Qt's general ISO reader (the
/// larger share of a feed page's reading time). Anything else, or a value
/// out of range, is left to that reader: nullopt means "not read here".
std::optional<QDateTime> fastIsoDateTime(QStringView t)
{
    // Call this only with a text that passed hasIsoShape(): number() subtracts '0' from whatever
    // stands at the fixed positions and checks nothing.
    const qsizetype n = t.size();
    const auto number = [&](qsizetype at, int count) {
        int v = 0;
        for (int k = 0; k < count; ++k) v = v * 10 + (t[at + k].unicode() - u'0');
        return v;
    };
    // 19 is the length of YYYY-MM-DDThh:mm:ss. Length alone is not enough: "2024-05-01T10:20+08"
    // has 19 characters too, but a '+' at position 16, so it is left to Qt.
    if (n < 19 || t[10] != u'T' || t[13] != u':' || t[16] != u':') return std::nullopt;
    qsizetype i = 19;
    int ms = 0;
    if (i < n && t[i] == u'.') {
        const auto isDigit = [&](qsizetype at) { return at < n && t[at] >= u'0' && t[at] <= u'9'; };
        // Exactly three digits, because they are then the milliseconds as they stand: ".250" gives
        // 250, while ".25" or ".2500" would need scaling.
        if (!isDigit(i + 1) || !isDigit(i + 2) || !isDigit(i + 3) || isDigit(i + 4)) return std::nullopt;
        ms = number(i + 1, 3);
        i += 4;
    }
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    if (i == n) return QDateTime(date, time, Qt::LocalTime);
    if (t[i] == u'Z' && i + 1 == n) return QDateTime(date, time, Qt::UTC);
    // The length test pins the offset to sign, two digits, colon, two digits, so "+0530" and "+05"
    // are not read here.
    if ((t[i] == u'+' || t[i] == u'-') && n == i + 6 && t[i + 3] == u':') {
        const int hours = number(i + 1, 2);
        const int minutes = number(i + 4, 2);
        if (hours > 23 || minutes > 59) return std::nullopt;
        // In seconds, as QDateTime wants it: "+05:30" gives (5 * 60 + 30) * 60 = 19800, and
        // "-05:30" the negative of that.
        const int offset = (hours * 60 + minutes) * 60;
        return QDateTime(date, time, Qt::OffsetFromUTC, t[i] == u'-' ? -offset : offset);
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> parseDateTime(const QString& text)
{
    // Qt's ISO reader also takes a bare date, which the server sends for birthdays.
    const QString trimmed = text.trimmed();
    // Must come before both readers: the fast one relies on digits in fixed places, and Qt's gets
    // no text outside these forms.
    if (!hasIsoShape(trimmed)) return std::nullopt;
    if (auto fast = fastIsoDateTime(trimmed)) return fast;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    // A right shape can still name no real day, such as 2023-02-29.
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

// Empty text, trailing letters and numbers beyond 64 bits all clear `ok` and give nullopt. With
// base 10 fixed, "010" is ten and "0x10" is refused.
std::optional<qint64> parseInteger(const QString& text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return number;
}

} // namespace json

JsonReader::JsonReader(const QJsonValue& value, QString record) : _record(std::move(record))
{
    // The message uses _record, since `record` has already been moved from at this point.
    if (!value.isObject())
        throw ParseError(
            QStringLiteral("%1: expected an object, got %2").arg(_record, json::typeName(value)));
    _object = value.toObject();
}

bool JsonReader::has(const QString& key) const
{
    return !given(key).isUndefined();
}

// The one place where null and missing become the same. Reads that should tell them apart go to
// _object directly.
QJsonValue JsonReader::given(const QString& key) const
{
    QJsonValue v = _object.value(key);
    return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
}

// Looks at the stored value and not at given(), so a caller that fails on a null reports "got
// null" rather than "got nothing".
void JsonReader::fail(const QString& key, const QString& expected) const
{
    throw ParseError(QStringLiteral("%1.%2: expected %3, got %4")
                         .arg(_record, key, expected, json::typeName(_object.value(key))));
}

void JsonReader::failMissing(const QString& key) const
{
    throw ParseError(QStringLiteral("%1.%2: required value is missing").arg(_record, key));
}

void JsonReader::failEntry(const QString& key, qsizetype index, const QJsonValue& entry) const
{
    // The first arg() fills %1 and %2 together, and each later one fills the lowest number left,
    // so the order of the calls matters. A text as fourth record gives "TenantPage.records[3]:
    // expected an object, got text".
    throw ParseError(QStringLiteral("%1.%2[%3]: expected an object, got %4")
                         .arg(_record, key)
                         .arg(index)
                         .arg(json::typeName(entry)));
}

std::optional<qint64> JsonReader::optInt(const QString& key) const
{
    const QJsonValue v = given(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isDouble()) fail(key, QStringLiteral("an integer"));
    // A fraction, or a whole number beyond 64 bits: the message shows it.
    if (!json::isInteger(v))
        throw ParseError(
            QStringLiteral("%1.%2: expected an integer, got %3").arg(_record, key, json::textForm(v)));
    // isInteger() has passed by now, so toInteger() cannot fall back to its default of 0 and hide
    // a bad value.
    return v.toInteger();
}

// The fallback stands in for a missing or null key only; a value of the wrong type still throws
// from optInt().
qint64 JsonReader::intOr(const QString& key, qint64 fallback) const
{
    return optInt(key).value_or(fallback);
}

qint64 JsonReader::requiredInt(const QString& key) const
{
    return present(optInt(key), key);
}

std::optional<QString> JsonReader::optString(const QString& key) const
{
    const QJsonValue v = given(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isString()) fail(key, QStringLiteral("text"));
    return v.toString();
}

QString JsonReader::stringOr(const QString& key, const QString& fallback) const
{
    return optString(key).value_or(fallback);
}

QString JsonReader::requiredString(const QString& key) const
{
    return present(optString(key), key);
}

// Not for ids: a double holds whole numbers exactly only up to 2^53, so larger ones may come out
// rounded.
std::optional<double> JsonReader::optNumber(const QString& key) const
{
    const QJsonValue v = given(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isDouble()) fail(key, QStringLiteral("a number"));
    return v.toDouble();
}

std::optional<bool> JsonReader::optBool(const QString& key) const
{
    const QJsonValue v = given(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isBool()) fail(key, QStringLiteral("a boolean"));
    return v.toBool();
}

// Numbers and texts are not converted: 0 or "false" under the key throws instead of giving false
// or the fallback.
bool JsonReader::boolOr(const QString& key, bool fallback) const
{
    return optBool(key).value_or(fallback);
}

bool JsonReader::requiredBool(const QString& key) const
{
    return present(optBool(key), key);
}

std::optional<QJsonObject> JsonReader::optObject(const QString& key) const
{
    const QJsonValue v = given(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isObject()) fail(key, QStringLiteral("an object"));
    return v.toObject();
}

QJsonObject JsonReader::requiredObject(const QString& key) const
{
    return present(optObject(key), key);
}

// Checks the list itself but not its entries; listOf() does that.
std::optional<QJsonArray> JsonReader::optArray(const QString& key) const
{
    const QJsonValue v = given(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isArray()) fail(key, QStringLiteral("a list"));
    return v.toArray();
}

std::optional<QDateTime> JsonReader::optDateTime(const QString& key) const
{
    const auto text = optString(key);
    if (!text) return std::nullopt;
    // The empty text fails here too. The error is built by hand because fail() would name only the
    // type, "got text", and not the text that did not parse.
    auto parsed = json::parseDateTime(*text);
    if (!parsed)
        throw ParseError(
            QStringLiteral("%1.%2: \"%3\" is not an ISO-8601 date-time").arg(_record, key, *text));
    return parsed;
}

QDateTime JsonReader::requiredDateTime(const QString& key) const
{
    return present(optDateTime(key), key);
}

std::optional<QDateTime> JsonReader::lenientDateTime(const QString& key) const
{
    const auto text = optString(key);
    if (!text) return std::nullopt;
    return json::parseDateTime(*text);
}

// Goes past optString(), which would throw for a number or an object. Null needs no test of its
// own, as it is not a string either.
std::optional<QString> JsonReader::stringIfText(const QString& key) const
{
    const QJsonValue v = _object.value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

} // namespace nestvale
