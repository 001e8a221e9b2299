#pragma once

#include "models/support/parse_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

namespace json {

/// A JSON number without a fractional part that fits 64 bits. Qt's decoder
/// stores "42" and "42.0" alike, so both count; "12.5" does not.
bool isInteger(const QJsonValue& value);
/// "number", "text", "object", ... for error messages ("nothing" for an
/// absent value).
QString typeName(const QJsonValue& value);
/// The value as plain text: strings as they are, integers in decimal,
/// booleans as "true"/"false", null as "null"; objects and lists as compact JSON.
QString textForm(const QJsonValue& value);
/// An ISO-8601 date-time; nullopt when the text does not parse. A trailing "Z"
/// gives UTC, an offset keeps it, no zone gives local time.
std::optional<QDateTime> parseDateTime(const QString& text);
/// A decimal integer in a text (surrounding blanks allowed); nullopt otherwise.
std::optional<qint64> parseInteger(const QString& text);

} // namespace json

/// Reads the keys of one JSON object by the common reading rules: a key that
/// is missing or null is absent; a present value of another type than asked
/// for fails with ParseError naming the record and the key, e.g.
/// "OssCredential.bucket: expected text, got number" or
/// "OssCredential.region: required value is missing". Integers are exact over
/// the whole 64-bit range (server ids exceed 2^53). Besides the strict reads
/// it has the lenient ones some records need.
///
/// Convention for records: `static T fromJson(const QJsonValue& json)`,
/// which starts with `const JsonReader r(json, QStringLiteral("T"));`. A key
/// a record checks but does not keep is read and the result dropped.
class JsonReader
{
public:
    /// Throws ParseError when `value` is not an object.
    JsonReader(const QJsonValue& value, QString record);

    const QJsonObject& object() const { return _object; }
    const QString& record() const { return _record; }

    /// Present and not null.
    bool has(const QString& key) const;
    QJsonValue value(const QString& key) const { return _object.value(key); }

    std::optional<qint64> optInt(const QString& key) const;
    qint64 intOr(const QString& key, qint64 fallback) const;
    qint64 requiredInt(const QString& key) const;

    std::optional<QString> optString(const QString& key) const;
    QString stringOr(const QString& key, const QString& fallback) const;
    QString requiredString(const QString& key) const;

    /// Any JSON number (an integer too), as a decimal.
    std::optional<double> optNumber(const QString& key) const;

    std::optional<bool> optBool(const QString& key) const;
    bool boolOr(const QString& key, bool fallback) const;
    bool requiredBool(const QString& key) const;

    std::optional<QJsonObject> optObject(const QString& key) const;
    QJsonObject requiredObject(const QString& key) const;
    /// A nested object that may be missing: absent or null reads as {}.
    QJsonObject objectOrEmpty(const QString& key) const { return optObject(key).value_or(QJsonObject()); }

    std::optional<QJsonArray> optArray(const QString& key) const;

    /// A date-time text that must parse; absent when the key is.
    std::optional<QDateTime> optDateTime(const QString& key) const;
    QDateTime requiredDateTime(const QString& key) const;

    /// A date-time text that may be unusable: absent when the key is, and
    /// also for the empty text or one that is no date. A value that is no
    /// text still fails.
    std::optional<QDateTime> lenientDateTime(const QString& key) const;

    /// Lenient reads: a value of another type counts as absent.
    std::optional<QString> stringIfText(const QString& key) const;

    /// A list of records: absent gives an empty list, every entry must be an
    /// object and is read by `parse` (whose failure fails the whole list).
    template <typename T, typename Parse> QList<T> listOf(const QString& key, Parse parse) const
    {
        QList<T> result;
        const auto array = optArray(key);
        if (!array) return result;
        result.reserve(array->size());
        for (qsizetype i = 0; i < array->size(); ++i) {
            const QJsonValue entry = array->at(i);
            if (!entry.isObject()) failEntry(key, i, entry);
            result.append(parse(entry));
        }
        return result;
    }

    /// As listOf, for a list that must be there (it may be empty).
    template <typename T, typename Parse> QList<T> requiredListOf(const QString& key, Parse parse) const
    {
        if (!has(key)) failMissing(key);
        return listOf<T>(key, parse);
    }

    [[noreturn]] void fail(const QString& key, const QString& expected) const;
    [[noreturn]] void failMissing(const QString& key) const;
    [[noreturn]] void failEntry(const QString& key, qsizetype index, const QJsonValue& entry) const;

private:
    /// The value under `key`; undefined when it is missing or null.
    QJsonValue given(const QString& key) const;

    /// The value of a required key; its absence fails the record.
    template<typename T>
    T present(std::optional<T> value, const QString& key) const
    {
        if (!value) failMissing(key);
        return std::move(*value);
    }

    QJsonObject _object;
    QString _record;
};

} // namespace nestvale
