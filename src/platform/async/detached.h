#pragma once

#include <QCoroTask>
#include <QString>

namespace nestvale {

/// Runs a task that nobody awaits. An exception that would otherwise be lost
/// is logged with `what` describing the work. Work that must end before the
/// objects it uses go belongs to a TaskGroup of the object that starts it.
void runDetached(QCoro::Task<> task, QString what);

} // namespace nestvale
