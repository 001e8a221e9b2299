/*
 * Reads an application to join an organisation, keeping its id, the applicant and the role applied
 * for.
 */
#include "join_application_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

JoinApplicationModel JoinApplicationModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("JoinApplicationModel"));
    JoinApplicationModel m;
    m.id = r.requiredInt(QStringLiteral("id"));
    m.applyUser = ApplyUserModel::fromJson(r.requiredObject(QStringLiteral("applyUser")));
    m.applyIdType = r.requiredString(QStringLiteral("applyIdType"));
    // Both times are checked as text, not as dates, so text that is no date passes.
    r.requiredString(QStringLiteral("createTime"));
    r.requiredString(QStringLiteral("updateTime"));
    r.requiredString(QStringLiteral("status"));
    r.requiredInt(QStringLiteral("tenantId"));
    // Parsed for its checks alone; an application without a processor is accepted.
    if (const auto processor = r.optObject(QStringLiteral("processor"))) ApplyUserModel::fromJson(*processor);
    return m;
}

} // namespace nestvale
