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
    ~ToleratedQmlWarnings();
};

/// Lets a test that provokes a warning on purpose accept it.
void clearQmlWarnings();

} // namespace nestvale::test
