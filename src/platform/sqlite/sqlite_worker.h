#pragma once

#include "sqlite_connection.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace nestvale {

/// One SQLite connection on its own thread.
///
/// Jobs run one at a time in the order they were handed in. The thread and
/// the connection start with the first job: the file path is asked for, the
/// file opened and `prepare` (schema creation, upgrades) run before any job.
/// When that fails, the failure is kept and every job of the run fails with
/// it; except when the file was locked by another connection for longer
/// than the busy timeout: then the jobs waiting for the opening fail with
/// that error and the next job opens again. Each job's result comes back as
/// a QFuture; awaited from the UI thread (QCoroFuture) the awaiting coroutine
/// resumes there.
///
/// After a job that changed rows, tablesChanged() is emitted with the tables
/// it touched; receivers on the UI thread get it queued, in job order.
class SqliteWorker : public QObject
{
    Q_OBJECT

public:
    using PathProvider = std::function<QString()>;
    using Prepare = std::function<void(SqliteConnection&)>;

    /// Does no I/O; `path` is called at the first job, on the calling thread.
    /// A missing folder of the file is created readable by its owner only.
    SqliteWorker(PathProvider path, Prepare prepare,
                 std::chrono::milliseconds busyTimeout = SqliteConnection::defaultBusyTimeout,
                 QObject* parent = nullptr);
    /// Runs the jobs still queued, then closes the connection.
    ~SqliteWorker() override;

    /// Queues a job; its return value (or exception) completes the future.
    /// `number`, when given, receives the job's number (see jobsHandedIn()).
    template<typename F>
    auto run(F job, quint64* number = nullptr) -> QFuture<std::invoke_result_t<F, SqliteConnection&>>
    {
        using R = std::invoke_result_t<F, SqliteConnection&>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        const quint64 n = enqueue([promise, job = std::move(job)](SqliteConnection* db,
                                                                  const std::exception_ptr& failure) mutable {
            if (failure) {
                promise->setException(failure);
            } else {
                try {
                    if constexpr (std::is_void_v<R>) {
                        job(*db);
                    } else {
                        promise->addResult(job(*db));
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
            }
            promise->finish();
        });
        if (number)
            *number = n;
        return future;
    }

    /// The number of jobs handed in so far; while it equals the number of a
    /// job, no job was queued after that one.
    quint64 jobsHandedIn() const { return _handedIn.load(); }

    /// The count of committed changing jobs so far. Read inside a job it
    /// tells which writes that job's reads already see.
    quint64 changeSequence() const { return _sequence.load(); }

signals:
    /// Rows of `tables` changed; `sequence` is changeSequence() after the job.
    void tablesChanged(const QStringList& tables, quint64 sequence);

private:
    using Job = std::function<void(SqliteConnection*, const std::exception_ptr&)>;

    quint64 enqueue(Job job);
    void threadMain(QString path);
    std::unique_ptr<SqliteConnection> openConnection(const QString& path, QSet<QString>& changed);

    PathProvider _pathProvider;
    Prepare _prepare;
    std::chrono::milliseconds _busyTimeout;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queue;
    bool _stopping = false;
    bool _started = false;
    std::exception_ptr _startFailure; // the path could not be had
    std::thread _thread;
    std::atomic<quint64> _sequence{0};
    std::atomic<quint64> _handedIn{0};
};

} // namespace nestvale
