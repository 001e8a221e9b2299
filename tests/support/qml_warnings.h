#pragma once

#include <QStringList>

namespace nestvale::test {

/// Installs a message handler that records every QML warning (and every
/// page fault the kit reports, such as a close that closed nothing) and a
/// test listener that fails the running test when one was recorded.
void installQmlWarningCheck();

/// Warnings recorded since the running test began.
QStringList qmlWarnings();

/// While alive, QML warnings are recorded but fail nothing (for a test
/// that provokes one on purpose).
struct ToleratedQmlWarnings
{
    ToleratedQmlWarnings();
    /// Warnings that hold one of `unprinted` are counted, not printed: a
    /// test that makes them by the thousand would bury its own failures.
    explicit ToleratedQmlWarnings(QStringList unprinted);
    ~ToleratedQmlWarnings();
};

/// How many warnings were left unprinted since the running test began.
int unprintedQmlWarnings();

/// Lets a test that provokes a warning on purpose accept it.
void clearQmlWarnings();

} // namespace nestvale::test
