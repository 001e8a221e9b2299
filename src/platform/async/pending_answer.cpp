/*
 * Awaits the signal while the coroutine's own handle keeps its sender alive.
 */
#include "pending_answer.h"

#include <QCoroSignal>

namespace nestvale {

QCoro::Task<QVariant> PendingAnswer::wait(std::shared_ptr<PendingAnswer> answer)
{
    co_return co_await qCoro(answer.get(), &PendingAnswer::answered);
}

} // namespace nestvale
