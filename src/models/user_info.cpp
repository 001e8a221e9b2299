/*
 * Reads the session's user from JSON and derives the avatar address from the stored path on
 * demand, so the struct keeps only what was received.
 */
#include "user_info.h"

#include "models/support/json_reader.h"
#include "models/support/oss_address.h"

namespace nestvale {

UserInfo UserInfo::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("UserInfo"));
    UserInfo info;
    info.id = r.intOr(QStringLiteral("id"), 0);
    // A nickname that is not text ends up empty instead of failing the read.
    info.nickname = r.stringIfText(QStringLiteral("nickname")).value_or(QString());
    info.avatarUri = r.stringIfText(QStringLiteral("avatarUri"));
    info.status = r.stringIfText(QStringLiteral("status"));
    r.optBool(QStringLiteral("enabled"));
    r.optBool(QStringLiteral("verified"));
    return info;
}

std::optional<QString> UserInfo::fullAvatarUrl() const
{
    return oss::joinedAsTheyStand(avatarUri);
}

} // namespace nestvale
