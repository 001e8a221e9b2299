#include "apply_user_model.h"

#include "models/support/json_fields.h"

namespace nestvale {

ApplyUserModel ApplyUserModel::fromJson(const QJsonValue& json)
{
    const JsonFields f(json, QStringLiteral("ApplyUserModel"));
    f.expectText(QStringLiteral("idType"));
    f.expectInteger(QStringLiteral("tenantId"));
    f.expectText(QStringLiteral("tenantAvatarUri"));

    ApplyUserModel m;
    m.userId = f.optInteger(QStringLiteral("userId"));
    m.userNickname = f.optText(QStringLiteral("userNickname"));
    m.userAvatarUri = f.optText(QStringLiteral("userAvatarUri"));
    m.tenantName = f.optText(QStringLiteral("tenantName"));
    return m;
}

} // namespace nestvale
