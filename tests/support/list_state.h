#pragma once

#include "platform/list/list_model_base.h"

namespace nestvale::test {

/// Whether a list's first page is on its way, afresh or as a refresh (a
/// further page aside): what its page shows a spinner for.
inline bool listBusy(const ListModelBase* list)
{
    return list->loading() || list->refreshing();
}

} // namespace nestvale::test
