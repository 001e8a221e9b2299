#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace nestvale {

/// The work an object starts and nobody awaits, kept by that object until
/// it ends, so that the owner can tell when none is left: what the work
/// uses (a database, repositories) may go only then.
///
/// Each task starts at once; a failure is logged with its `what`, as
/// runDetached() logs it. A group deleted while tasks run lets them run on,
/// unowned; nothing waits for them any more.
class TaskGroup : public QObject
{
    Q_OBJECT

public:
    explicit TaskGroup(QObject* parent = nullptr);

    void start(QCoro::Task<> task, QString what);
    /// The tasks started and not yet ended.
    int running() const { return _running; }
    bool isIdle() const { return _running == 0; }

signals:
    /// The last running task ended.
    void idle();

private:
    static QCoro::Task<> guarded(QPointer<TaskGroup> group, QCoro::Task<> task, QString what);

    int _running = 0;
};

} // namespace nestvale
