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

/// An id that a page hands back: ids go to QML as decimal text (they pass
/// 2^53, past what a QML number holds exactly) and come back the same way.
/// Only the form QString::number writes is taken; none for anything else
/// (empty text, spaces, a sign or zeros in front, digits past 64 bits).
std::optional<qint64> idFromQml(const QString& text);

} // namespace nestvale::routeargument
