#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale::JsonBody {

/// Whether a Content-Type names JSON ("application/json", "...+json").
bool isJsonContentType(const QByteArray& contentType);

/// Any JSON value (scalars included) as UTF-8 bytes.
QByteArray encode(const QJsonValue& value);

/// Parses a body holding exactly one JSON value; nullopt when it does not parse.
std::optional<QJsonValue> decode(const QByteArray& body);

/// A JSON value as text, as the envelope compares and shows it: a text as
/// it stands, a whole number in decimal, booleans "true"/"false", null
/// "null", lists and objects as compact JSON, an absent value "".
QString textForm(const QJsonValue& value);

} // namespace nestvale::JsonBody
