#pragma once

#include <QCoroTask>
#include <QString>

namespace nestvale {

/// Runs a task that nobody awaits. An exception that would otherwise be lost
/// is logged with `what` describing the work.
void runDetached(QCoro::Task<> task, QString what);

/// How many detached tasks have not completed yet: what must end before the
/// objects they use go (a store on its way to the database, say).
int runningDetached();

} // namespace nestvale
