/*
 * Holds JSON values in a tree that keeps object members in insertion order, writes it as compact
 * UTF-8 text, and converts it to and from Qt's JSON types. fromQt(), writeTo() and toQt() each
 * walk the tree by calling themselves for every array item and object member, so their stack use
 * grows with the nesting depth. Whole numbers stay apart from doubles throughout, and numbers JSON
 * cannot express become null on the way out.
 */
#include "json_writer.h"

#include <QCborValue>
#include <QLocale>

#include <cmath>

namespace nestvale::json {

// The array is moved into a shared, const block, so copying a Value copies a pointer, and no copy
// can change the items another one sees.
Value::Value(Array array) : _v(std::make_shared<const Array>(std::move(array))) {}

Value::Value(Object object) : _v(std::make_shared<const Object>(std::move(object))) {}

Value Value::fromQt(const QJsonValue& qt)
{
    switch (qt.type()) {
    case QJsonValue::Null:
    // JSON has no undefined, so it becomes null here and the difference is lost.
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return qt.toBool();
    case QJsonValue::Double:
        // Qt keeps a whole number read or built as an integer; only CBOR tells.
        if (QCborValue::fromJsonValue(qt).isInteger()) return qt.toInteger();
        return qt.toDouble();
    case QJsonValue::String:
        return qt.toString();
    case QJsonValue::Array: {
        Array array;
        for (const QJsonValue entry : qt.toArray())
            array.append(fromQt(entry));
        return array;
    }
    case QJsonValue::Object: {
        Object object;
        const QJsonObject source = qt.toObject();
        // QJsonObject hands out its members sorted by key, so the result has that order, not the
        // order of the text Qt once parsed.
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(it.key(), fromQt(it.value()));
        return object;
    }
    }
    return {};
}

Object::Object(std::initializer_list<Member> members)
{
    // Going through insert() applies its rule for repeated keys: {a: 1, b: 2, a: 3} ends as a: 3,
    // b: 2.
    for (const Member& member : members)
        insert(member.first, member.second);
}

Object& Object::insert(const QString& key, Value value)
{
    // Keys stay unique: an existing key gets the new value but keeps its place, and only a new key
    // goes to the end. The search is linear, so building an object of n members takes on the order
    // of n² comparisons.
    for (Member& member : _members) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    _members.emplace_back(key, std::move(value));
    return *this;
}

bool Object::contains(const QString& key) const
{
    for (const Member& member : _members)
        if (member.first == key) return true;
    return false;
}

namespace {

void writeString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // Bytes of multi-byte UTF-8 sequences are all >= 0x80 and pass as they are.
    for (const char c : text.toUtf8()) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xc3 would be negative,
        // pass the test for less than 0x20 and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // JSON forbids raw control characters in strings. Those without a short form get four
            // hex digits: for 0x1f the high half gives hex[1] and the low half hex[15], so 1f
            // follows the fixed 00.
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

// Appends to what `out` already holds, which lets nested values share one buffer.
void writeTo(QByteArray& out, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Bool:
        out += std::get<bool>(value._v) ? "true" : "false";
        break;
    case Value::Type::Integer:
        out += QByteArray::number(std::get<qint64>(value._v));
        break;
    case Value::Type::Double: {
        const double d = std::get<double>(value._v);
        // The shortest form that reads back as the same double, so 0.1 stays 0.1. A whole double
        // loses its fraction: 2.0 is written as 2. Infinity and NaN have no JSON form.
        out += std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest) : "null";
        break;
    }
    case Value::Type::String:
        writeString(out, std::get<QString>(value._v));
        break;
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (const Value& item : std::get<std::shared_ptr<const Array>>(value._v)->items()) {
            // The comma goes before every item but the first, so an empty array comes out as []
            // and none trails at the end.
            if (!first) out += ',';
            first = false;
            writeTo(out, item);
        }
        out += ']';
        break;
    }
    case Value::Type::Object: {
        out += '{';
        bool first = true;
        // Members come out in the order insert() gave them, so equal content inserted in another
        // order yields different bytes.
        for (const auto& [key, item] : std::get<std::shared_ptr<const Object>>(value._v)->members()) {
            if (!first) out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            writeTo(out, item);
        }
        out += '}';
        break;
    }
    }
}

QByteArray write(const Value& value)
{
    QByteArray out;
    writeTo(out, value);
    return out;
}

// The way back to Qt's types. Member order does not survive it, since QJsonObject sorts by key;
// where order matters, use write().
QJsonValue toQt(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QJsonValue::Null;
    case Value::Type::Bool:
        return std::get<bool>(value._v);
    case Value::Type::Integer:
        // Passed as a 64-bit integer, not a double, so values above 2^53 such as 9007199254740993
        // stay exact.
        return std::get<qint64>(value._v);
    case Value::Type::Double: {
        const double d = std::get<double>(value._v);
        // Null for infinity and NaN, the same answer writeTo() gives.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
    }
    case Value::Type::String:
        return std::get<QString>(value._v);
    case Value::Type::Array: {
        QJsonArray array;
        for (const Value& item : std::get<std::shared_ptr<const Array>>(value._v)->items())
            array.append(toQt(item));
        return array;
    }
    case Value::Type::Object: {
        QJsonObject object;
        for (const auto& [key, item] : std::get<std::shared_ptr<const Object>>(value._v)->members())
            object.insert(key, toQt(item));
        return object;
    }
    }
    return {};
}

} // namespace nestvale::json
