/*
 * Reads a customer-service agent from JSON, tolerating an absent id or nickname.
 */
#include "customer_service_agent_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

CustomerServiceAgentModel CustomerServiceAgentModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("CustomerServiceAgentModel"));
    CustomerServiceAgentModel m;
    // An absent id becomes 0, so agents sent without one cannot be told apart by userId.
    m.userId = r.intOr(QStringLiteral("userId"), 0);
    m.nickname = r.stringOr(QStringLiteral("nickname"), QStringLiteral("未知昵称"));
    m.avatarUri = r.optString(QStringLiteral("avatarUri"));
    r.optString(QStringLiteral("username"));
    return m;
}

} // namespace nestvale
