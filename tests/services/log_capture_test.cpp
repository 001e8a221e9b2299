// The chat tests' log capture: Qt hands it messages from any thread, while
// the test's own thread logs and reads.
#include "chat_fixture.h"

#include <atomic>
#include <thread>

using namespace nestvale;
using namespace nestvale::test;

namespace {

TEST(LogCaptureTest, LinesFromAnotherThreadAreKeptBesideTheLoggersOwn)
{
    constexpr int kEach = 20000;
    LogCapture log;
    std::thread other([] {
        for (int i = 0; i < kEach; ++i)
            qWarning("worker %d", i);
    });
    for (int i = 0; i < kEach; ++i) {
        log.logger.debug(QStringLiteral("main %1").arg(i));
        if (i % 1000 == 0) log.contains(QStringLiteral("nothing like it"));
    }
    other.join();

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2 * kEach);
    EXPECT_TRUE(log.contains(QStringLiteral("worker %1").arg(kEach - 1)));
    EXPECT_TRUE(log.contains(QStringLiteral("[DEBUG] main %1").arg(kEach - 1)));
}

TEST(LogCaptureTest, CapturesEndWhileAnotherThreadKeepsWarning)
{
    LogCapture outer;
    std::atomic<bool> stop = false;
    std::thread other([&stop] {
        while (!stop)
            qWarning("still here");
    });
    for (int i = 0; i < 300; ++i) {
        LogCapture inner;
        inner.logger.debug(QStringLiteral("capture %1").arg(i));
        EXPECT_TRUE(inner.contains(QStringLiteral("capture %1").arg(i)));
    }
    stop = true;
    other.join();
    // The outer one captures again once the inner ones have ended.
    qWarning("after the inner ones");
    EXPECT_TRUE(outer.contains(QStringLiteral("after the inner ones")));
    EXPECT_FALSE(outer.contains(QStringLiteral("capture 0")));
}

} // namespace
