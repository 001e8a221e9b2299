#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

/// JSON that goes out: request bodies and the records' `toJson`. Unlike
/// QJsonObject, which sorts its keys, an Object keeps the order in which
/// its keys were inserted, and `write` puts them out in that order. Whole
/// numbers are kept as 64-bit integers, so ids past 2^53 stay exact.
///
///     json::Object body{{"account", account}, {"password", password}};
///     if (avatar) body.insert("avatarResource", avatar->toJson());
///     const QByteArray bytes = json::write(body);
namespace nestvale::json {

class Array;
class Object;

/// One immutable JSON value; copies share their lists and objects.
class Value
{
public:
    enum class Type
    {
        Null,
        Bool,
        Integer,
        Double,
        String,
        Array,
        Object
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _v(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> &&
             (std::is_signed_v<T> || sizeof(T) < sizeof(qint64))) Value(T n)
        : _v(qint64(n))
    {
    }
    /// Not finite (NaN, infinity): written as null, as JSON has no such number.
    Value(double d) : _v(d) {}
    Value(const QString& s) : _v(s) {}
    Value(QLatin1StringView s) : _v(QString(s)) {}
    /// UTF-8 text.
    Value(const char* s) : _v(QString::fromUtf8(s)) {}
    Value(Array array);
    Value(Object object);
    /// Absent gives null.
    template <typename T> Value(const std::optional<T>& v) : Value(v ? Value(*v) : Value()) {}
    /// A value from Qt's JSON types. A QJsonObject's keys come in Qt's
    /// (alphabetical) order; use Object where the order matters.
    template <typename T>
    requires(std::same_as<T, QJsonValue> || std::same_as<T, QJsonObject> || std::same_as<T, QJsonArray>)
        Value(const T& qt)
        : Value(fromQt(QJsonValue(qt)))
    {
    }

    Type type() const { return Type(_v.index()); }

private:
    static Value fromQt(const QJsonValue& qt);

    friend void writeTo(QByteArray& out, const Value& value);
    friend QJsonValue toQt(const Value& value);

    std::variant<std::nullptr_t, bool, qint64, double, QString, std::shared_ptr<const Array>,
                 std::shared_ptr<const Object>>
        _v;
};

class Array
{
public:
    Array() = default;
    Array(std::initializer_list<Value> items) : _items(items) {}

    /// Each entry of `list` turned into a value by `toJson` (a member
    /// function such as &Position::toJson, or any callable).
    template <typename List, typename ToJson> static Array of(const List& list, ToJson toJson)
    {
        Array array;
        for (const auto& entry : list)
            array.append(std::invoke(toJson, entry));
        return array;
    }

    Array& append(Value value)
    {
        _items.push_back(std::move(value));
        return *this;
    }
    bool isEmpty() const { return _items.empty(); }
    const std::vector<Value>& items() const { return _items; }

private:
    std::vector<Value> _items;
};

class Object
{
public:
    using Member = std::pair<QString, Value>;

    Object() = default;
    /// Later duplicates of a key replace the earlier value, as insert does.
    Object(std::initializer_list<Member> members);

    /// Appends the key; a key already present keeps its place and takes the new value.
    Object& insert(const QString& key, Value value);
    bool contains(const QString& key) const;
    bool isEmpty() const { return _members.empty(); }
    const std::vector<Member>& members() const { return _members; }

private:
    std::vector<Member> _members;
};

/// Compact UTF-8 JSON: keys in insertion order, no blanks, strings escaped
/// as JSON requires (quote, backslash and control characters; everything
/// else as UTF-8).
QByteArray write(const Value& value);

/// The value as Qt's JSON types, for reading it back (QJsonObject sorts the keys;
/// a number that is not finite becomes null, as `write` writes it).
QJsonValue toQt(const Value& value);

} // namespace nestvale::json
