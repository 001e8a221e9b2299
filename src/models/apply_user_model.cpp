/*
 * Reads the actor object nested in other records, keeping four of its keys and only type-checking
 * three more.
 */
#include "apply_user_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

ApplyUserModel ApplyUserModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ApplyUserModel"));
    // Checked, not kept.
    r.optString(QStringLiteral("idType"));
    r.optInt(QStringLiteral("tenantId"));
    r.optString(QStringLiteral("tenantAvatarUri"));

    ApplyUserModel m;
    // A missing id stays absent instead of becoming 0, so it can be told from an id the server
    // sent.
    m.userId = r.optInt(QStringLiteral("userId"));
    m.userNickname = r.optString(QStringLiteral("userNickname"));
    m.userAvatarUri = r.optString(QStringLiteral("userAvatarUri"));
    m.tenantName = r.optString(QStringLiteral("tenantName"));
    return m;
}

} // namespace nestvale
