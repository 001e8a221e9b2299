/*
 * Reads one block-list entry, lifting the blocked user's name and picture out of the nested
 * `blockedId` object.
 */
#include "blocked_user_model.h"

#include "models/support/json_reader.h"

namespace nestvale {

BlockedUserModel BlockedUserModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("BlockedUserModel"));
    BlockedUserModel m;
    // Required, since an entry that fell back to id 0 could not be named when unblocking.
    m.id = r.requiredInt(QStringLiteral("id"));
    const JsonReader blocked(r.requiredObject(QStringLiteral("blockedId")),
                             QStringLiteral("BlockedUserModel.blockedId"));
    m.userNickname = blocked.stringOr(QStringLiteral("userNickname"), QStringLiteral("未知用户"));
    m.userAvatarUri = blocked.optString(QStringLiteral("userAvatarUri"));
    // Checked, not kept.
    blocked.optInt(QStringLiteral("userId"));
    blocked.optString(QStringLiteral("idType"));
    return m;
}

} // namespace nestvale
