/*
 * Copies a message with up to three fields replaced.
 */
#include "chat_message.h"

namespace nestvale {

ChatMessage ChatMessage::copyWith(std::optional<QString> newAgentNickname, std::optional<QString> newOwnerId,
                                  std::optional<QString> newOwnerType) const
{
    ChatMessage m = *this;
    // Tests whether a value was given, not what it holds: an empty nickname replaces the old one,
    // but none cannot clear it.
    if (newAgentNickname) m.agentNickname = std::move(newAgentNickname);
    if (newOwnerId) m.ownerId = std::move(*newOwnerId);
    if (newOwnerType) m.ownerType = std::move(*newOwnerType);
    return m;
}

} // namespace nestvale
