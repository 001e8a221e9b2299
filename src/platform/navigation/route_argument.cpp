#include "route_argument.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

namespace nestvale::routeargument {

std::optional<qint64> integer(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(n);
    }
    case QMetaType::Double: {
        // Past 2^53 a double no longer tells neighbouring ids apart.
        constexpr double exact = 9007199254740992.0;
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > exact) return std::nullopt;
        return static_cast<qint64>(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> integer(const QVariant& argument, const QString& key)
{
    if (argument.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return integer(argument.toMap().value(key));
}

std::optional<qint64> idFromQml(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    // toLongLong also takes spaces, a plus sign and zeros in front, none of
    // which an id handed out ever has.
    if (!ok || QString::number(id) != text) return std::nullopt;
    return id;
}

} // namespace nestvale::routeargument
