// The worker under the database: one thread, jobs in the order handed in,
// results back on the UI thread, a failed opening that fails every job
// (unless the file was only busy).
#include "database_fixture.h"

#include "platform/async/detached.h"
#include "platform/sqlite/sqlite_error.h"
#include "platform/sqlite/sqlite_worker.h"

#include <QCoroFuture>
#include <QThread>

#include <sqlite3.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

class SqliteWorkerTest : public DatabaseTest
{
};

TEST_F(SqliteWorkerTest, JobsRunInOrderOffTheUiThreadAndAnswerOnIt)
{
    // The worker takes two callbacks: one returns the path of the file, the other prepares the new
    // connection before the first job uses it.
    SqliteWorker worker([this] { return path(); },
                        [](SqliteConnection& db) { db.exec("CREATE TABLE IF NOT EXISTS t (n INTEGER)"); });
    QThread* ui = QThread::currentThread();
    // The jobs append to this list without a lock. That works because they run one after another
    // on one thread, and the test reads the list after a later job has been awaited.
    QList<int> order;
    std::atomic<bool> onUi{false};
    for (int i = 0; i < 100; ++i) {
        // Not awaited: each is queued at once, in this order.
        runDetached(
            [](QFuture<void> f) -> QCoro::Task<> { co_await f; }(worker.run([i, ui, &order, &onUi](SqliteConnection& db) {
                // Once true, the flag stays true, so a single job on the UI thread is enough to
                // fail the check.
                onUi = onUi || QThread::currentThread() == ui;
                db.prepare("INSERT INTO t VALUES (?)").bind({qint64(i)}).exec();
                order << i;
            })),
            "insert");
    }
    // The lambda captures nothing and takes the worker as a parameter: parameters live in the
    // coroutine's frame, while captures would be lost with the lambda object.
    auto task = [](SqliteWorker& w, QThread* ui) -> QCoro::Task<QStringList> {
        QStringList rows = co_await w.run([](SqliteConnection& db) { return column(db, "SELECT n FROM t ORDER BY rowid"); });
        EXPECT_EQ(QThread::currentThread(), ui) << "the awaiting coroutine resumes on the UI thread";
        co_return rows;
    };
    // This read is queued behind the 100 inserts, so its answer means they have run.
    const QStringList rows = awaitTask(task(worker, ui));
    EXPECT_FALSE(onUi) << "no SQL on the UI thread";
    ASSERT_EQ(rows.size(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(rows[i], QString::number(i));
    }
}

TEST_F(SqliteWorkerTest, FailedOpeningFailsEveryJobWithItsError)
{
    int prepared = 0;
    SqliteWorker worker([this] { return path(); }, [&prepared](SqliteConnection&) {
        ++prepared;
        throw SqliteError(1, "the schema cannot be made");
    });
    for (int i = 0; i < 3; ++i) {
        try {
            // The QFuture is wrapped in a coroutine because awaitTask() is given a task.
            awaitTask([](QFuture<int> f) -> QCoro::Task<int> { co_return co_await f; }(
                worker.run([](SqliteConnection&) { return 1; })));
            ADD_FAILURE() << "the job should fail";
        } catch (const SqliteError& e) {
            EXPECT_EQ(e.message(), "the schema cannot be made");
        }
    }
    // Three jobs failed but the preparation ran once, so the later errors are the stored first
    // one.
    EXPECT_EQ(prepared, 1) << "the opening happens once";
}

TEST_F(SqliteWorkerTest, OpeningThatFoundTheFileBusyIsNotKept)
{
    int prepared = 0;
    SqliteWorker worker([this] { return path(); }, [&prepared](SqliteConnection& db) {
        // SQLITE_BUSY_RECOVERY is an extended code, 261, whose low byte is the 5 of SQLITE_BUSY.
        // Comparing the whole number with 5 would miss it and keep the error for good.
        if (++prepared == 1)
            throw SqliteError(SQLITE_BUSY_RECOVERY, "database is locked");
        db.exec("CREATE TABLE IF NOT EXISTS t (n INTEGER)");
    });
    auto count = [](SqliteConnection& db) { return column(db, "SELECT COUNT(*) FROM t").value(0); };
    auto awaited = [](QFuture<QString> f) -> QCoro::Task<QString> { co_return co_await f; };
    // The job that met the busy file still fails; the next one opens the file again.
    EXPECT_THROW(awaitTask(awaited(worker.run(count))), SqliteError);
    EXPECT_EQ(awaitTask(awaited(worker.run(count))), "0");
    EXPECT_EQ(prepared, 2);
}

TEST_F(SqliteWorkerTest, JobsQueuedBeforeTheEndStillRun)
{
    {
        SqliteWorker worker([this] { return path(); },
                            [](SqliteConnection& db) { db.exec("CREATE TABLE t (n INTEGER)"); });
        // The futures are dropped, so nothing but the worker's destructor at the end of this block
        // waits for the inserts.
        for (int i = 0; i < 20; ++i)
            worker.run([i](SqliteConnection& db) { db.prepare("INSERT INTO t VALUES (?)").bind({qint64(i)}).exec(); });
    }
    EXPECT_EQ(column(*raw(), "SELECT COUNT(*) FROM t"), QStringList{"20"});
}

/// A secret store that is asked and never answers.
class SilentSecretStore : public SecretStore
{
public:
    QPromise<std::optional<QByteArray>> never;
    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        // Started but not finished, the promise leaves the reader suspended.
        never.start();
        co_return co_await never.future();
    }
    QCoro::Task<> write(QString, QByteArray) override { co_return; }
    QCoro::Task<> remove(QString) override { co_return; }
};

TEST_F(SqliteWorkerTest, ClosingWhileTheTokenKeyIsAskedForDoesNotHang)
{
    auto silent = std::make_shared<SilentSecretStore>();
    auto db = open(silent);
    bool failed = false;
    auto read = [](AppDatabase& db, bool& failed) -> QCoro::Task<> {
        try {
            co_await db.getAllAccounts();
        } catch (const std::exception&) {
            failed = true;
        }
    };
    runDetached(read(*db, failed), "read");
    // Gives the request time to reach the secret store before the database is closed.
    spin(std::chrono::milliseconds(50));
    db.reset(); // joins the worker, which is waiting for the key
    EXPECT_TRUE(waitUntil([&] { return failed; }));

    // The store answering late finds nothing left to do.
    silent->never.addResult(std::nullopt);
    // Finishing lets the suspended read() end and release its hold on the store. A use count of 1
    // means that only this test still owns it.
    silent->never.finish();
    EXPECT_TRUE(waitUntil([&] { return silent.use_count() == 1; }));
}

} // namespace
