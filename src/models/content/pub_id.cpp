/*
 * Reads a publisher from JSON, leaving absent fields unset instead of filling them with zeros or
 * empty text.
 */
#include "pub_id.h"

#include "models/support/json_reader.h"

namespace nestvale {

PubId PubId::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("PubId"));
    PubId p;
    p.idType = r.stringOr(QStringLiteral("idType"), QStringLiteral("USER"));
    p.userId = r.optInt(QStringLiteral("userId"));
    p.tenantId = r.optInt(QStringLiteral("tenantId"));
    p.userNickname = r.optString(QStringLiteral("userNickname"));
    p.tenantName = r.optString(QStringLiteral("tenantName"));
    // Must stay unset when absent, because avatarPath falls back to the organisation's avatar only
    // then.
    p.userAvatarUri = r.optString(QStringLiteral("userAvatarUri"));
    p.tenantAvatarUri = r.optString(QStringLiteral("tenantAvatarUri"));
    return p;
}

} // namespace nestvale
