#include "detached.h"

#include "utils/logger.h"

namespace nestvale {

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("%1 failed").arg(what), e);
    } catch (...) {
        logger().error(QStringLiteral("%1 failed with an unknown error").arg(what));
    }
}
} // namespace

void runDetached(QCoro::Task<> task, QString what)
{
    // The wrapper starts at once and owns the task until it completes.
    [[maybe_unused]] auto wrapper = guarded(std::move(task), std::move(what));
}

} // namespace nestvale
