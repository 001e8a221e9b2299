#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// One entry of the block list.
struct BlockedUserModel
{
    /// The block entry's id, which unblocking names (not the user id).
    qint64 id = 0;
    QString userNickname;
    std::optional<QString> userAvatarUri;

    /// `id` and the `blockedId` object are required.
    static BlockedUserModel fromJson(const QJsonValue& json);

    bool operator==(const BlockedUserModel&) const = default;
};

} // namespace nestvale
