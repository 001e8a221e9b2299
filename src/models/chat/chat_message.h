#pragma once

#include "models/chat/sender_profile.h"
#include "models/enum/message_type_enum.h"

#include <QString>

#include <optional>

namespace nestvale {

/// One chat message of one local account. Every field but `senderProfile`
/// and `agentNickname` is a column of its stored row, keyed by `uuid`.
struct ChatMessage
{
    QString uuid;    ///< message id, made by the sending side
    QString content; ///< the text, or the preview text of a non-text message
    MessageTypeEnum type = MessageTypeEnum::text;
    QString sender;       ///< chat address of the sender
    QString receiver;     ///< chat address of the receiver
    bool isMe = false;    ///< the owning account sent it
    QString chatTargetId; ///< chat address of the partner; names the conversation
    bool isRead = false;
    qint64 sendTime = 0; ///< milliseconds since the epoch
    QString ownerId;     ///< accountId of the owning local account
    QString ownerType;   ///< type of the owning local account
    /// A thumbnail's address; a local file path only for a picture this
    /// device is sending.
    std::optional<QString> thumbnailUrl;
    /// The full picture's or video's address; a local file path only for a
    /// picture this device is sending.
    std::optional<QString> fullImageUrl;
    std::optional<SenderProfile> senderProfile; ///< not stored
    std::optional<QString> agentNickname;       ///< not stored

    /// A copy with the given fields replaced; one not given (none) keeps its value.
    ChatMessage copyWith(std::optional<QString> agentNickname = std::nullopt,
                         std::optional<QString> ownerId = std::nullopt,
                         std::optional<QString> ownerType = std::nullopt) const;
};

} // namespace nestvale
