// The work an object keeps until it ends: counted while it runs, however
// it ends, and an owner that goes first leaves it running safely.
#include "platform/async/task_group.h"

#include "support/async.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace nestvale;
using namespace nestvale::test;

namespace {

/// A step that finishes when the test opens it.
class Step : public QObject
{
    Q_OBJECT
public:
    QCoro::Task<> wait() { co_await qCoro(this, &Step::opened); }
    void open()
    {
        emit opened(1);
        spin(std::chrono::milliseconds(10));
    }
signals:
    void opened(int value);
};

TEST(TaskGroup, CountsItsTasksUntilEachCompletesOrFailsAndSaysWhenNoneIsLeft)
{
    TaskGroup group;
    QSignalSpy idle(&group, &TaskGroup::idle);
    Step finishes, fails;
    group.start([](Step* s) -> QCoro::Task<> { co_await s->wait(); }(&finishes), QStringLiteral("finishing"));
    group.start(
        [](Step* s) -> QCoro::Task<> {
            co_await s->wait();
            throw std::runtime_error("no answer");
        }(&fails),
        QStringLiteral("failing"));
    EXPECT_EQ(group.running(), 2);
    finishes.open();
    EXPECT_EQ(group.running(), 1);
    EXPECT_EQ(idle.size(), 0);
    fails.open();
    EXPECT_TRUE(group.isIdle());
    EXPECT_EQ(idle.size(), 1);

    // One that never waits ends within start().
    group.start([]() -> QCoro::Task<> { co_return; }(), QStringLiteral("at once"));
    EXPECT_TRUE(group.isIdle());
    EXPECT_EQ(idle.size(), 2);
}

TEST(TaskGroup, AGroupDeletedWhileItsTasksRunLetsThemEnd)
{
    auto group = std::make_unique<TaskGroup>();
    Step step;
    auto ended = std::make_shared<bool>(false);
    group->start(
        [](Step* s, std::shared_ptr<bool> ended) -> QCoro::Task<> {
            co_await s->wait();
            *ended = true;
        }(&step, ended),
        QStringLiteral("outliving"));
    group.reset();
    step.open();
    EXPECT_TRUE(*ended);
}

} // namespace

#include "task_group_test.moc"
