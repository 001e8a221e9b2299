/*
 * Waits on one busy flag's change signal at a time, then tests the list pointer and both flags
 * afresh.
 */
#include "list_loaded.h"

#include <QCoroSignal>

namespace nestvale {

QCoro::Task<> untilLoaded(QPointer<ListModelBase> list)
{
    while (list && (list->refreshing() || list->loading())) {
        if (list->refreshing())
            co_await qCoro(list.data(), &ListModelBase::refreshingChanged);
        else
            co_await qCoro(list.data(), &ListModelBase::loadingChanged);
    }
}

} // namespace nestvale
