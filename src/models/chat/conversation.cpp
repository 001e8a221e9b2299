/*
 * Copies a conversation with the given fields replaced; its key fields cannot be changed this way.
 */
#include "conversation.h"

namespace nestvale {

Conversation Conversation::copyWith(const Changes& c) const
{
    Conversation copy = *this;
    if (c.avatarUri) copy.avatarUri = c.avatarUri;
    if (c.lastMessage) copy.lastMessage = c.lastMessage;
    if (c.lastMessageTime) copy.lastMessageTime = c.lastMessageTime;
    if (c.nickname) copy.nickname = c.nickname;
    // A given 0 resets the count, as the test is for presence.
    if (c.unreadCount) copy.unreadCount = *c.unreadCount;
    return copy;
}

} // namespace nestvale
