// Storing N incoming chat messages with their conversation updates through
// AppDatabase (one job per message on the worker thread, answered through a
// future on the UI-thread event loop), against a bare SQLite loop on the
// calling thread that writes the same rows with the same statements in the
// same transactions, measured in one run. The ratio of the medians is
// printed twice: on tmpfs (/dev/shm), where SQLite's syncs cost nothing and
// the figure is mostly the thread hops, and on disk (beside the benchmark),
// where it is mostly the syncs.
#include "services/database_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace nestvale;

constexpr int kMessages = 100;
constexpr int kPartners = 10;

ChatMessage incoming(int i)
{
    ChatMessage m;
    m.uuid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    m.content = QStringLiteral("message %1").arg(i);
    m.sender = QString::number(100 + i % kPartners);
    m.receiver = QStringLiteral("7");
    m.chatTargetId = m.sender;
    m.sendTime = 1700000000000 + i;
    m.ownerId = QStringLiteral("7");
    m.ownerType = QStringLiteral("personal");
    return m;
}

/// What the chat connection does per frame: one store job, started as the
/// frame arrives and awaited on its own.
QCoro::Task<> storeThroughDatabase(AppDatabase& db)
{
    std::vector<QCoro::Task<Conversation>> jobs;
    jobs.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i)
        jobs.push_back(db.storeIncomingMessage(incoming(i)));
    for (auto& job : jobs)
        co_await std::move(job);
}

void runUntilDone(QCoro::Task<> task)
{
    bool done = false;
    QEventLoop loop;
    auto driver = [](QCoro::Task<> t, bool& done, QEventLoop& loop) -> QCoro::Task<> {
        co_await std::move(t);
        done = true;
        loop.quit();
    }(std::move(task), done, loop);
    if (!done) loop.exec();
}

/// A file with the current schema, made by the database itself.
QString preparedFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("nestvale_db.sqlite"));
    AppDatabase::Options options;
    options.filePath = path;
    AppDatabase db(options);
    runUntilDone([](AppDatabase& db) -> QCoro::Task<> { co_await db.getKv(QStringLiteral("open")); }(db));
    return path;
}

void storeThroughAppDatabase(benchmark::State& state, QString base)
{
    for (auto _ : state) {
        QTemporaryDir dir(base + QStringLiteral("/nestvale-bench-XXXXXX"));
        AppDatabase::Options options;
        options.filePath = preparedFile(dir);
        AppDatabase db(options);
        runUntilDone([](AppDatabase& db) -> QCoro::Task<> { co_await db.getKv(QStringLiteral("open")); }(db));

        const auto start = std::chrono::steady_clock::now();
        runUntilDone(storeThroughDatabase(db));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

/// The store's statements, on the calling thread.
struct Bare
{
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* message = nullptr;
    sqlite3_stmt* conversation = nullptr;
    sqlite3_stmt* read = nullptr;

    explicit Bare(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
        sqlite3_prepare_v2(
            db,
            "INSERT INTO \"chat_messages\" (\"uuid\", \"content\", \"type\", \"sender\", \"receiver\", "
            "\"is_me\", "
            "\"chat_target_id\", \"is_read\", \"send_time\", \"owner_id\", \"owner_type\", "
            "\"thumbnail_url\", "
            "\"full_image_url\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (\"uuid\") DO "
            "UPDATE "
            "SET \"content\" = excluded.\"content\", \"type\" = excluded.\"type\", \"sender\" = "
            "excluded.\"sender\", \"receiver\" = excluded.\"receiver\", \"is_me\" = excluded.\"is_me\", "
            "\"chat_target_id\" = excluded.\"chat_target_id\", \"is_read\" = excluded.\"is_read\", "
            "\"send_time\" = excluded.\"send_time\", \"owner_id\" = excluded.\"owner_id\", \"owner_type\" = "
            "excluded.\"owner_type\", \"thumbnail_url\" = excluded.\"thumbnail_url\", \"full_image_url\" = "
            "excluded.\"full_image_url\" WHERE \"chat_messages\".\"owner_id\" = excluded.\"owner_id\" AND "
            "\"chat_messages\".\"owner_type\" = excluded.\"owner_type\" AND "
            "\"chat_messages\".\"chat_target_id\" "
            "= excluded.\"chat_target_id\" AND \"chat_messages\".\"sender\" = excluded.\"sender\"",
            -1, &message, nullptr);
        sqlite3_prepare_v2(
            db,
            "INSERT INTO \"conversations\" (\"chat_target_id\", \"owner_id\", \"owner_type\", \"is_group\", "
            "\"last_message\", \"last_message_time\", \"unread_count\") VALUES (?, ?, ?, 0, ?, ?, ?) ON "
            "CONFLICT "
            "(\"chat_target_id\", \"owner_id\", \"owner_type\") DO UPDATE SET \"unread_count\" = "
            "MIN(\"unread_count\" + excluded.\"unread_count\", 2147483647), \"last_message\" = CASE WHEN "
            "\"last_message_time\" IS NULL OR excluded.\"last_message_time\" >= \"last_message_time\" THEN "
            "excluded.\"last_message\" ELSE \"last_message\" END, \"last_message_time\" = "
            "MAX(COALESCE(\"last_message_time\", excluded.\"last_message_time\"), "
            "excluded.\"last_message_time\")",
            -1, &conversation, nullptr);
        sqlite3_prepare_v2(
            db,
            "SELECT * FROM \"conversations\" WHERE \"chat_target_id\" = ? AND \"owner_id\" = ? AND "
            "\"owner_type\" = ?",
            -1, &read, nullptr);
    }
    ~Bare()
    {
        for (sqlite3_stmt* st : {begin, commit, message, conversation, read})
            sqlite3_finalize(st);
        sqlite3_close(db);
    }

    static void text(sqlite3_stmt* st, int i, const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    static void run(sqlite3_stmt* st)
    {
        sqlite3_step(st);
        sqlite3_reset(st);
    }

    void store()
    {
        for (int i = 0; i < kMessages; ++i) {
            const ChatMessage m = incoming(i);
            run(begin);
            text(message, 1, m.uuid);
            text(message, 2, m.content);
            text(message, 3, QStringLiteral("text"));
            text(message, 4, m.sender);
            text(message, 5, m.receiver);
            sqlite3_bind_int64(message, 6, 0);
            text(message, 7, m.chatTargetId);
            sqlite3_bind_int64(message, 8, 0);
            sqlite3_bind_int64(message, 9, m.sendTime);
            text(message, 10, m.ownerId);
            text(message, 11, m.ownerType);
            sqlite3_bind_null(message, 12);
            sqlite3_bind_null(message, 13);
            run(message);

            text(conversation, 1, m.chatTargetId);
            text(conversation, 2, m.ownerId);
            text(conversation, 3, m.ownerType);
            text(conversation, 4, m.content);
            sqlite3_bind_int64(conversation, 5, m.sendTime);
            sqlite3_bind_int64(conversation, 6, 1);
            run(conversation);

            text(read, 1, m.chatTargetId);
            text(read, 2, m.ownerId);
            text(read, 3, m.ownerType);
            // Every column read back, as the store reads the row.
            if (sqlite3_step(read) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(read); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(read, c));
            sqlite3_reset(read);
            run(commit);
        }
    }
};

void storeBareSqliteLoop(benchmark::State& state, QString base)
{
    for (auto _ : state) {
        QTemporaryDir dir(base + QStringLiteral("/nestvale-bench-XXXXXX"));
        Bare bare(preparedFile(dir));
        const auto start = std::chrono::steady_clock::now();
        bare.store();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

struct Place
{
    const char* name;
    QString dir;
};

/// tmpfs when /dev/shm is one, and a folder on the disk beside the program.
std::vector<Place> places()
{
    std::vector<Place> out;
    const QStorageInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isValid() && shm.fileSystemType() == "tmpfs" &&
        QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        out.push_back({"tmpfs", QStringLiteral("/dev/shm")});
    const QString disk = QStringLiteral(NESTVALE_BENCH_BIN_DIR);
    if (QStorageInfo(disk).fileSystemType() != "tmpfs") out.push_back({"disk", disk});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::vector<Place> where = places();
    for (const Place& p : where) {
        const std::string suffix = std::string("/") + p.name;
        benchmark::RegisterBenchmark(("BM_StoreBareSqliteLoop" + suffix).c_str(), storeBareSqliteLoop, p.dir)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_StoreThroughAppDatabase" + suffix).c_str(), storeThroughAppDatabase,
                                     p.dir)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }
    nestvale::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string note = " (" + std::to_string(kMessages) + " messages with their conversation updates)";
    for (const Place& p : where) {
        const std::string suffix = std::string("/") + p.name;
        reporter.printRatio((std::string("store/bare on ") + p.name).c_str(),
                            "BM_StoreThroughAppDatabase" + suffix, "BM_StoreBareSqliteLoop" + suffix,
                            note.c_str());
    }
    if (where.size() < 2)
        std::printf("(tmpfs or disk not available here: only the places above were measured)\n");
    benchmark::Shutdown();
    return 0;
}
