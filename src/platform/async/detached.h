#pragma once

#include <QCoroTask>
#include <QString>

namespace nestvale {

/// Runs a task that nobody awaits. An exception that would otherwise be lost
/// is logged with `what` describing the work.
void runDetached(QCoro::Task<> task, QString what);

} // namespace nestvale
