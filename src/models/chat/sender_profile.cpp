/*
 * Reads, prints and hashes the profile a chat message may carry.
 */
#include "sender_profile.h"

#include "models/support/json_reader.h"

#include <QHashFunctions>

namespace nestvale {

SenderProfile SenderProfile::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("SenderProfile"));
    SenderProfile p;
    p.nickname = r.stringOr(QStringLiteral("nickname"), QStringLiteral("未知客服"));
    p.avatar = r.optString(QStringLiteral("avatar"));
    return p;
}

QString SenderProfile::toString() const
{
    // Both values go into one arg() call, so a nickname containing "%2" is not itself filled in.
    return QStringLiteral("SenderProfile(nickname: %1, avatar: %2)")
        .arg(nickname, avatar.value_or(QStringLiteral("null")));
}

size_t qHash(const SenderProfile& p, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, p.nickname);
    // The + 1 keeps an avatar that hashes to 0 apart from a missing one, which operator== also
    // treats as different.
    seed = combine(seed, p.avatar ? qHash(*p.avatar) + 1 : 0);
    return seed;
}

} // namespace nestvale
