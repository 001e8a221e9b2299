/*
 * Converts between JSON values and bytes or text. A QJsonDocument holds an object or array at the
 * top, so encode wraps scalars, and decode the whole body, in a one-element list; textForm relies
 * on encode for lists and objects.
 */
#include "json_body.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nestvale::JsonBody {

bool isJsonContentType(const QByteArray& contentType)
{
    // Parameters are cut off and case is folded first: "Application/JSON; charset=utf-8" compares
    // as "application/json".
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || (type.startsWith("application/") && type.endsWith("+json"));
}

QByteArray encode(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // Scalars: written inside a one-element list, then unwrapped.
    QByteArray wrapped = QJsonDocument(QJsonArray{value.isUndefined() ? QJsonValue() : value})
                             .toJson(QJsonDocument::Compact);
    // Drops the list's brackets: [true] becomes true, and [null], which also stands for an
    // undefined value, becomes null.
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> decode(const QByteArray& body)
{
    // A one-element list around the body also admits scalar documents.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &error);
    // The size check refuses an empty body, which parses as [], and a body such as 1,2, which
    // parses as two elements.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

QString textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined: return {};
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double:
        // Whole numbers keep every digit (server ids pass 2^53).
        if (QCborValue::fromJsonValue(value).isInteger())
            return QString::number(value.toInteger());
        // Seventeen significant digits are enough to read the same double back, at the price of
        // longer texts: 0.1 gives 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
    case QJsonValue::Object: return QString::fromUtf8(encode(value));
    }
    return {};
}

} // namespace nestvale::JsonBody
