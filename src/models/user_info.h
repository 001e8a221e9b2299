#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// The basic information of the signed-in user that the session keeps.
struct UserInfo
{
    qint64 id = 0;
    QString nickname;
    std::optional<QString> avatarUri;
    /// The account status, e.g. "PRE_DELETED" while a deletion is pending.
    std::optional<QString> status;

    /// Throws ParseError on an `id` that is not an integer or on `enabled`
    /// / `verified` that are not booleans; the texts are read leniently.
    static UserInfo fromJson(const QJsonValue& json);

    /// The absolute avatar address: object-store base and path joined as they stand.
    std::optional<QString> fullAvatarUrl() const;

    bool operator==(const UserInfo&) const = default;
};

} // namespace nestvale
