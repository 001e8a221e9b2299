// The file on disk as other programs meet it: a lock held for a moment by
// another connection, and modes that keep it to its owner.
#include "database_fixture.h"

#include "platform/async/detached.h"
#include "platform/sqlite/sqlite_error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

/// A connection of another program that takes a write lock on the file,
/// holds it for a while, then commits.
class LockHolder
{
public:
    LockHolder(const QString& path, const QString& begin, std::chrono::milliseconds hold)
    {
        std::promise<void> locked;
        std::future<void> ready = locked.get_future();
        _thread = std::thread([path, begin, hold, locked = std::move(locked)]() mutable {
            std::unique_ptr<SqliteConnection> db;
            try {
                db = std::make_unique<SqliteConnection>(path);
                db->exec(begin);
            } catch (...) {
                locked.set_exception(std::current_exception());
                return;
            }
            locked.set_value();
            std::this_thread::sleep_for(hold);
            db->exec(QStringLiteral("COMMIT"));
        });
        try {
            ready.get();
        } catch (...) {
            _thread.join();
            throw;
        }
        _timer.start();
    }
    ~LockHolder() { release(); }

    /// Milliseconds since the lock was taken.
    qint64 held() const { return _timer.elapsed(); }
    void release()
    {
        if (_thread.joinable())
            _thread.join();
    }

private:
    std::thread _thread;
    QElapsedTimer _timer;
};

class FileAccessTest : public DatabaseTest
{
};

TEST_F(FileAccessTest, OperationsWaitForAnotherConnectionsLockAndSucceed)
{
    struct Case
    {
        const char* what;
        const char* begin;
        bool fileExists;   // made and closed by an earlier run
        bool openedBefore; // the store has opened the file before the lock
    };
    const std::vector<Case> cases{
        {"opening a file held with a reserved lock", "BEGIN IMMEDIATE", true, false},
        {"opening a file held with an exclusive lock", "BEGIN EXCLUSIVE", true, false},
        {"creating the schema in a file another program just made", "BEGIN EXCLUSIVE", false, false},
        {"writing to an open file held with a reserved lock", "BEGIN IMMEDIATE", true, true},
        {"writing to an open file held with an exclusive lock", "BEGIN EXCLUSIVE", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        if (c.fileExists) awaitTask(open()->setKv("earlier", QString("run")));
        auto db = open();
        if (c.openedBefore) awaitTask(db->getKv("earlier"));

        LockHolder lock(path(), QString::fromLatin1(c.begin), 1s);
        awaitTask(db->setKv("current_account_id", QString("7")));
        const qint64 waited = lock.held();
        awaitTask(db->addOrUpdateConversation(
            Conversation{"9", {}, "Bob", {}, false, {}, {}, 2, {}, "7", "personal"}));
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("7"));
        EXPECT_EQ(awaitTask(db->getConversation("9", "7", "personal"))->unreadCount, 2);
        EXPECT_GE(waited, 900) << "the write waited for the lock";
        lock.release();
        EXPECT_EQ(raw()->userVersion(), AppDatabase::schemaVersion);
        EXPECT_EQ(column(*raw(), R"(SELECT "value" FROM "k_v_store" WHERE "key" = 'current_account_id')"),
                  QStringList{"7"});
    }
}

TEST_F(FileAccessTest, OpeningThatFindsTheFileLockedIsTriedAgainLater)
{
    // A lock held past the busy timeout fails the operations that waited
    // for the opening, but is not kept for the run.
    AppDatabase::Options options;
    options.filePath = path();
    options.secretStore = secrets;
    options.busyTimeout = 100ms;
    AppDatabase db(options);

    LockHolder lock(path(), "BEGIN EXCLUSIVE", 1s);
    QStringList errors;
    bool busy = true;
    auto attempt = [](AppDatabase& db, QStringList& errors, bool& busy) -> QCoro::Task<> {
        try {
            co_await db.setKv("k", QString("v"));
            errors << QString();
        } catch (const SqliteError& e) {
            errors << e.message();
            busy = busy && e.isBusy();
        }
    };
    // Issued together, they wait for the same opening.
    runDetached(attempt(db, errors, busy), "first");
    runDetached(attempt(db, errors, busy), "second");
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 2; }));
    ASSERT_LT(lock.held(), 1000) << "the machine was too slow for this test to mean anything";
    EXPECT_TRUE(busy);
    for (const QString& e : errors)
        EXPECT_TRUE(e.contains("locked")) << e.toStdString();

    lock.release();
    awaitTask(db.setKv("k", QString("later")));
    EXPECT_EQ(awaitTask(db.getKv("k")), QString("later"));
    EXPECT_EQ(raw()->userVersion(), AppDatabase::schemaVersion);
}

/// The permission bits of a file or folder.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

/// Sets the process's umask while it lives.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : _saved(::umask(mask))
    {
    }
    ~Umask() { ::umask(_saved); }

private:
    mode_t _saved;
};

TEST_F(FileAccessTest, FolderFileAndJournalsAreTheOwnersOnlyWhateverTheUmask)
{
    const Umask openToAll(0);
    const QString folder = dir.filePath("share/nestvale");
    const QString file = folder + "/nestvale_db.sqlite";
    AppDatabase::Options options;
    options.filePath = file;
    options.secretStore = secrets;
    awaitTask(AppDatabase(options).setKv("k", QString("v")));

    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(file), 0600);

    // The files SQLite makes beside it while writing, in either journal mode.
    SqliteConnection conn(file);
    conn.exec("BEGIN IMMEDIATE; UPDATE \"k_v_store\" SET \"value\" = 'w';");
    ASSERT_TRUE(QFile::exists(file + "-journal"));
    EXPECT_EQ(modeOf(file + "-journal"), 0600);
    conn.exec("COMMIT; PRAGMA journal_mode = WAL; UPDATE \"k_v_store\" SET \"value\" = 'x';");
    ASSERT_TRUE(QFile::exists(file + "-wal"));
    EXPECT_EQ(modeOf(file + "-wal"), 0600);
    EXPECT_EQ(modeOf(file + "-shm"), 0600);
}

} // namespace
