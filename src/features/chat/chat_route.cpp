/*
 * Wraps the conversation in a QVariant and pushes the chat route with it.
 */
#include "chat_route.h"

#include "platform/navigation/router.h"
#include "route_names.h"

namespace nestvale {

void openChat(const Conversation& conversation)
{
    Router::instance().push(Routes::chat(), QVariant::fromValue(conversation));
}

} // namespace nestvale
