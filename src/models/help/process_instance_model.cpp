/*
 * Reads an organisation's handling of a help request, keeping only its id and checking the other
 * keys.
 */
#include "process_instance_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

ProcessInstanceModel ProcessInstanceModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ProcessInstanceModel"));
    ProcessInstanceModel p;
    // An absent id becomes 0 instead of an error, so callers cannot take 0 for a real handling.
    p.id = r.intOr(QStringLiteral("id"), 0);
    r.requiredDateTime(QStringLiteral("createTime"));
    r.requiredDateTime(QStringLiteral("updateTime"));
    for (const char* key : {"contentId", "helpId", "pubUserId", "responseTenantId", "responseUserId"})
        r.optInt(QLatin1String(key));
    r.optString(QStringLiteral("stage"));
    r.optString(QStringLiteral("status"));
    return p;
}

} // namespace nestvale
