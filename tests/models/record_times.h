#pragma once

#include <QDateTime>
#include <QString>

#include <ostream>

// Shared by the record tests that read times.
inline void PrintTo(const QDateTime& t, std::ostream* os)
{
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : std::string("invalid"));
}

namespace nestvale::test {

/// The instant of an ISO-8601 text, with the zone it states.
inline QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

} // namespace nestvale::test
