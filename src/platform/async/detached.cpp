#include "detached.h"

#include "utils/logger.h"

namespace nestvale {

namespace {
int running = 0;

QCoro::Task<> guarded(QCoro::Task<> task, QString what)
{
    // Counted until the task completes, however it ends.
    ++running;
    struct Done
    {
        ~Done() { --running; }
    } done;
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("%1 failed").arg(what), e);
    } catch (...) {
        logger().error(QStringLiteral("%1 failed with an unknown error").arg(what));
    }
}
} // namespace

int runningDetached()
{
    return running;
}

void runDetached(QCoro::Task<> task, QString what)
{
    // The wrapper starts at once and owns the task until it completes.
    [[maybe_unused]] auto wrapper = guarded(std::move(task), std::move(what));
}

} // namespace nestvale
