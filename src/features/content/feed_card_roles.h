#pragma once

#include "models/content/feed_item.h"
#include "platform/list/list_model_base.h"
#include "platform/list/record_list_model.h"

#include <QString>

namespace nestvale {

class Clock;

/// The roles a content card's row reads (FeedCardRow.qml), the same for
/// every content list. `clock` outlives the roles.
QList<Role<FeedItem>> feedCardRoles(const Clock* clock, QString objectStoreBase);

} // namespace nestvale
