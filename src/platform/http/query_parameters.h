#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <concepts>
#include <optional>

namespace nestvale {

/// The query of one REST request, in the order the parameters were added.
/// Numbers are written in decimal, booleans as "true"/"false"; keys and
/// values are percent-encoded when the query is rendered. A bare key is
/// sent without "=".
class QueryParameters
{
public:
    struct Item
    {
        QString key;
        std::optional<QString> value; ///< nullopt: a bare key
        bool operator==(const Item&) const = default;
    };

    QueryParameters() = default;

    QueryParameters& add(const QString& key, const QString& value);
    QueryParameters& add(const QString& key, const char* value) { return add(key, QString::fromUtf8(value)); }
    template<std::integral T>
    QueryParameters& add(const QString& key, T value)
    {
        if constexpr (std::same_as<T, bool>)
            return add(key, value ? QStringLiteral("true") : QStringLiteral("false"));
        else
            return add(key, QString::number(value));
    }

    /// Adds the value when there is one.
    template<typename T>
    QueryParameters& addIfPresent(const QString& key, const std::optional<T>& value)
    {
        if (value)
            add(key, *value);
        return *this;
    }
    /// Adds a text only when it is not empty.
    QueryParameters& addIfNotEmpty(const QString& key, const QString& value);
    QueryParameters& addIfNotEmpty(const QString& key, const std::optional<QString>& value);
    /// "key" with no "=" after it.
    QueryParameters& addBare(const QString& key);

    bool isEmpty() const { return _items.isEmpty(); }
    const QList<Item>& items() const { return _items; }
    /// The first value under `key` (nullopt when absent or bare).
    std::optional<QString> value(const QString& key) const;
    bool contains(const QString& key) const;

    /// "k=v&k2" with keys and values percent-encoded.
    QByteArray toEncoded() const;
    /// The same, not encoded, for log lines.
    QString toDisplayString() const;

    bool operator==(const QueryParameters&) const = default;

private:
    QList<Item> _items;
};

} // namespace nestvale
