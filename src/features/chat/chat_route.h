#pragma once

#include "models/chat/conversation.h"

namespace nestvale {

/// Opens the chat with this conversation, the one argument "/chat" takes.
void openChat(const Conversation& conversation);

} // namespace nestvale
