/*
 * Converts a job position from JSON and back over the same six keys, filling gaps with defaults
 * when reading.
 */
#include "position.h"

#include "models/support/json_reader.h"

namespace nestvale {

Position Position::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("Position"));
    Position p;
    p.id = r.intOr(QStringLiteral("id"), 0);
    p.tenantId = r.intOr(QStringLiteral("tenantId"), 0);
    p.positionName = r.stringOr(QStringLiteral("positionName"), QString());
    p.positionCode = r.stringOr(QStringLiteral("positionCode"), QString());
    p.builtin = r.boolOr(QStringLiteral("builtin"), false);
    // A position counts as enabled unless the reply says otherwise, the opposite of builtin's
    // default.
    p.enabled = r.boolOr(QStringLiteral("enabled"), true);
    return p;
}

json::Object Position::toJson() const
{
    // Every field is written, so a position read from an object with only an id comes back with
    // all six keys.
    return json::Object{
        {"id", id},
        {"tenantId", tenantId},
        {"positionName", positionName},
        {"positionCode", positionCode},
        {"builtin", builtin},
        {"enabled", enabled},
    };
}

} // namespace nestvale
