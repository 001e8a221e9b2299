#include "task_group.h"

#include "utils/logger.h"

namespace nestvale {

TaskGroup::TaskGroup(QObject* parent) : QObject(parent) {}

void TaskGroup::start(QCoro::Task<> task, QString what)
{
    // Counted before the task runs: one that ends at once still counts down.
    ++_running;
    // The wrapper starts at once and owns the task until it completes.
    [[maybe_unused]] auto wrapper = guarded(QPointer<TaskGroup>(this), std::move(task), std::move(what));
}

QCoro::Task<> TaskGroup::guarded(QPointer<TaskGroup> group, QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("%1 failed").arg(what), e);
    } catch (...) {
        logger().error(QStringLiteral("%1 failed with an unknown error").arg(what));
    }
    // The task may have taken the group's owner with it.
    if (group && --group->_running == 0) emit group->idle();
}

} // namespace nestvale
