// Storing N incoming chat messages with their conversation updates through
// AppDatabase (handed in one by one as frames arrive; those that come while
// the worker thread is busy share one job and one commit, each answered
// through a future on the UI-thread event loop), against a bare SQLite loop
// on the calling thread that writes the same rows with the same statements,
// one transaction per message, measured in one run. The ratio of the medians is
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

#include "support/bare_store.h"
#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>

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

/// What the chat connection does per frame: one store call, made as the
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

void storeBareSqliteLoop(benchmark::State& state, QString base)
{
    for (auto _ : state) {
        QTemporaryDir dir(base + QStringLiteral("/nestvale-bench-XXXXXX"));
        bench::BareStore bare(preparedFile(dir));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kMessages; ++i)
            bare.store(incoming(i));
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
    // Repetitions of the two loops take turns, so that a disk that is busy
    // for a while (these machines are shared) weighs on both alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    const std::vector<Place> where = places();
    for (const Place& p : where) {
        const std::string suffix = std::string("/") + p.name;
        benchmark::RegisterBenchmark(("BM_StoreBareSqliteLoop" + suffix).c_str(), storeBareSqliteLoop, p.dir)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_StoreThroughAppDatabase" + suffix).c_str(), storeThroughAppDatabase,
                                     p.dir)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(9)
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
