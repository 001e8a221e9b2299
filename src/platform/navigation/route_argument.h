#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace nestvale::routeargument {

/// A whole number handed to a route: any integer type that fits in 64
/// signed bits, or a double (a number that came through JSON or QML)
/// holding a whole number exactly, i.e. within 2^53. None for anything
/// else, text among it: an id is never parsed out of text here.
std::optional<qint64> integer(const QVariant& value);

/// integer() of the entry `key` of a map argument; none for another argument.
std::optional<qint64> integer(const QVariant& argument, const QString& key);

} // namespace nestvale::routeargument
