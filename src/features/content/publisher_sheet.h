#pragma once

#include "models/account.h"
#include "models/content/feed_item.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

namespace nestvale {

class AuthService;
class BlockController;

/// The sheet behind a content card's publisher avatar: the organisation's
/// page, a chat with the publisher and blocking them. Every content list
/// and the content detail open it through show().
namespace publishersheet {

/// Whether the item offers a sheet to this session: not to a guest, not
/// for an item without a publisher, not on the user's own personal items.
bool offered(const FeedItem& item, const QList<Account>& accounts, const std::optional<Account>& current);

/// The entries, in order, as shown.
QStringList entries(const PubId& publisher);

/// Shows the sheet when it is offered and runs the chosen entry; the chat
/// takes the publisher's avatar under `objectStoreBase`. The session and
/// `blocker` outlive the task; never throws.
QCoro::Task<> show(FeedItem item, AuthService* session, BlockController* blocker, QString objectStoreBase);

} // namespace publishersheet
} // namespace nestvale
