#pragma once

#include <QString>

#include <optional>

namespace nestvale {

/// One chat partner of one local account, keyed by (chatTargetId, ownerId,
/// ownerType).
struct Conversation
{
    QString chatTargetId; ///< chat address of the partner
    std::optional<QString> username;
    std::optional<QString> nickname; ///< the name the lists show
    std::optional<QString> avatarUri;
    bool isGroup = false;
    std::optional<QString> lastMessage; ///< preview of the latest message
    std::optional<qint64> lastMessageTime; ///< milliseconds since the epoch
    int unreadCount = 0;
    std::optional<QString> lastMessageUuid;
    QString ownerId;   ///< accountId of the owning local account
    QString ownerType; ///< type of the owning local account

    /// The fields copyWith() may replace; one not given (none) keeps its value.
    struct Changes
    {
        std::optional<QString> avatarUri = {};
        std::optional<QString> lastMessage = {};
        std::optional<qint64> lastMessageTime = {};
        std::optional<QString> nickname = {};
        std::optional<int> unreadCount = {};
    };
    Conversation copyWith(const Changes& changes) const;
};

} // namespace nestvale
