#pragma once

#include "models/support/parse_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nestvale {

/// Typed reads of one JSON object for a record's fromJson. Required reads
/// throw ParseError when the key is missing or null; optional reads answer
/// nullopt for a missing or null key; both throw ParseError for a present
/// value of the wrong type. Messages name the record and the key.
///
/// Convention for records: `static T fromJson(const QJsonValue& json)`,
/// which starts with `JsonFields f(json, "T");`.
class JsonFields
{
public:
    /// Throws ParseError when `value` is not an object.
    JsonFields(const QJsonValue& value, QString record);

    const QJsonObject& object() const { return _object; }
    /// Present and not null.
    bool has(const QString& key) const;

    QString text(const QString& key) const;
    std::optional<QString> optText(const QString& key) const;

    /// A whole JSON number (exact over 64 bits when the reply wrote it
    /// without a fraction).
    qint64 integer(const QString& key) const;
    std::optional<qint64> optInteger(const QString& key) const;

    double number(const QString& key) const;
    std::optional<double> optNumber(const QString& key) const;

    bool boolean(const QString& key) const;
    std::optional<bool> optBoolean(const QString& key) const;

    /// An ISO-8601 text ("2024-05-01T08:30:00", with or without
    /// milliseconds and offset; a blank instead of "T" is accepted).
    QDateTime dateTime(const QString& key) const;
    std::optional<QDateTime> optDateTime(const QString& key) const;

    QJsonObject objectAt(const QString& key) const;
    std::optional<QJsonObject> optObjectAt(const QString& key) const;

    QJsonArray array(const QString& key) const;
    std::optional<QJsonArray> optArray(const QString& key) const;

    /// Every entry parsed with T::fromJson, in order; a missing or null key
    /// gives an empty list.
    template<typename T>
    QList<T> records(const QString& key) const
    {
        QList<T> out;
        if (const auto list = optArray(key)) {
            out.reserve(list->size());
            for (const QJsonValue& entry : *list)
                out.append(T::fromJson(entry));
        }
        return out;
    }

    /// The entries as texts, in order; a missing or null key gives an empty list.
    QStringList texts(const QString& key) const;

    /// Fails when the key is present with a type other than text. For keys a
    /// record reads but does not keep.
    void expectText(const QString& key) const { (void)optText(key); }
    void expectInteger(const QString& key) const { (void)optInteger(key); }

    /// Parses an ISO-8601 text; nullopt when it does not parse.
    static std::optional<QDateTime> parseDateTime(const QString& text);

    /// "number", "text", "object", ... for messages.
    static QString typeName(const QJsonValue& value);

private:
    [[noreturn]] void fail(const QString& key, const QString& expected, const QJsonValue& got) const;
    [[noreturn]] void missing(const QString& key) const;
    QJsonValue present(const QString& key) const;

    QJsonObject _object;
    QString _record;
};

} // namespace nestvale
