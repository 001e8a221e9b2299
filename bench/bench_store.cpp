// Storing N incoming chat messages with their conversation updates through
// AppDatabase (worker thread, futures, the UI-thread event loop), against a
// bare SQLite loop on the calling thread that writes the same rows with the
// same statements, measured in one run. The ratio of the medians is printed.
// The file lives in a temporary directory (TMPDIR): on a disk the figure is
// mostly the cost of SQLite's own syncs, on tmpfs mostly the thread hops.
#include "services/database_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>

#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>

namespace {

using namespace nestvale;

constexpr int kMessages = 50;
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

/// What the chat connection does per frame: store the message without
/// waiting, then read, update and write the partner's conversation.
QCoro::Task<> storeThroughDatabase(AppDatabase& db)
{
    for (int i = 0; i < kMessages; ++i) {
        const ChatMessage m = incoming(i);
        [[maybe_unused]] auto stored = db.addMessage(m);
        std::optional<Conversation> c = co_await db.getConversation(m.chatTargetId, m.ownerId, m.ownerType);
        if (!c) {
            c = Conversation{m.chatTargetId, m.sender, m.sender, std::nullopt, false, {}, {}, 0, std::nullopt,
                             m.ownerId, m.ownerType};
        }
        c->lastMessage = m.content;
        c->lastMessageTime = m.sendTime;
        c->unreadCount += 1;
        co_await db.addOrUpdateConversation(*c);
    }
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
    if (!done)
        loop.exec();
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

void BM_StoreThroughAppDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        AppDatabase::Options options;
        options.filePath = preparedFile(dir);
        AppDatabase db(options);
        runUntilDone([](AppDatabase& db) -> QCoro::Task<> { co_await db.getKv(QStringLiteral("open")); }(db));

        const auto start = std::chrono::steady_clock::now();
        runUntilDone(storeThroughDatabase(db));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

struct Bare
{
    sqlite3* db = nullptr;
    sqlite3_stmt* message = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* conversation = nullptr;

    explicit Bare(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"chat_messages\" (\"uuid\", \"content\", \"type\", \"sender\", \"receiver\", "
                           "\"is_me\", \"chat_target_id\", \"is_read\", \"send_time\", \"owner_id\", \"owner_type\", "
                           "\"thumbnail_url\", \"full_image_url\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (\"uuid\") DO UPDATE SET \"content\" = excluded.\"content\"",
                           -1, &message, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT \"unread_count\" FROM \"conversations\" WHERE \"chat_target_id\" = ? AND "
                           "\"owner_id\" = ? AND \"owner_type\" = ?",
                           -1, &find, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"conversations\" (\"chat_target_id\", \"owner_id\", \"owner_type\", "
                           "\"username\", \"nickname\", \"avatar_uri\", \"is_group\", \"last_message\", "
                           "\"last_message_time\", \"unread_count\", \"last_message_uuid\") "
                           "VALUES (?, ?, ?, ?, ?, NULL, 0, ?, ?, ?, NULL) ON CONFLICT (\"chat_target_id\", "
                           "\"owner_id\", \"owner_type\") DO UPDATE SET \"last_message\" = excluded.\"last_message\", "
                           "\"last_message_time\" = excluded.\"last_message_time\", "
                           "\"unread_count\" = excluded.\"unread_count\"",
                           -1, &conversation, nullptr);
    }
    ~Bare()
    {
        sqlite3_finalize(message);
        sqlite3_finalize(find);
        sqlite3_finalize(conversation);
        sqlite3_close(db);
    }

    static void text(sqlite3_stmt* st, int i, const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    void store()
    {
        for (int i = 0; i < kMessages; ++i) {
            const ChatMessage m = incoming(i);
            sqlite3_reset(message);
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
            sqlite3_step(message);

            sqlite3_reset(find);
            text(find, 1, m.chatTargetId);
            text(find, 2, m.ownerId);
            text(find, 3, m.ownerType);
            const qint64 unread = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);

            sqlite3_reset(conversation);
            text(conversation, 1, m.chatTargetId);
            text(conversation, 2, m.ownerId);
            text(conversation, 3, m.ownerType);
            text(conversation, 4, m.sender);
            text(conversation, 5, m.sender);
            text(conversation, 6, m.content);
            sqlite3_bind_int64(conversation, 7, m.sendTime);
            sqlite3_bind_int64(conversation, 8, unread + 1);
            sqlite3_step(conversation);
        }
    }
};

void BM_StoreBareSqliteLoop(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Bare bare(preparedFile(dir));
        const auto start = std::chrono::steady_clock::now();
        bare.store();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

BENCHMARK(BM_StoreBareSqliteLoop)->UseManualTime()->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreThroughAppDatabase)->UseManualTime()->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return nestvale::bench::runWithRatio(argc, argv, "store/bare", "BM_StoreThroughAppDatabase",
                                         "BM_StoreBareSqliteLoop", [] {
                                             return " (" + std::to_string(kMessages) +
                                                    " messages with their conversation updates)";
                                         });
}
