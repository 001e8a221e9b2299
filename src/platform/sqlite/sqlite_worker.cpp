#include "sqlite_worker.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace nestvale {

SqliteWorker::SqliteWorker(PathProvider path, Prepare prepare, QObject* parent)
    : QObject(parent)
    , _pathProvider(std::move(path))
    , _prepare(std::move(prepare))
{
}

SqliteWorker::~SqliteWorker()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Joined here, before QObject's destructor, so that an emit from the
    // thread never meets a half-destroyed object.
    if (_thread.joinable())
        _thread.join();
}

void SqliteWorker::enqueue(Job job)
{
    QString path;
    bool start = false;
    {
        std::lock_guard lock(_mutex);
        if (!_started) {
            _started = true;
            start = true;
        }
    }
    if (start) {
        try {
            path = _pathProvider();
        } catch (...) {
            _startFailure = std::current_exception();
        }
        _thread = std::thread([this, path] { threadMain(path); });
    }
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
    }
    _wake.notify_one();
}

void SqliteWorker::threadMain(QString path)
{
    std::exception_ptr failure;
    {
        // _startFailure is written before the thread starts.
        std::lock_guard lock(_mutex);
        failure = _startFailure;
    }
    QSet<QString> changed;
    std::unique_ptr<SqliteConnection> db;
    if (!failure) {
        try {
            const QString dir = QFileInfo(path).absolutePath();
            if (!QDir().mkpath(dir))
                throw std::runtime_error(QStringLiteral("Cannot create the directory %1").arg(dir).toStdString());
            db = std::make_unique<SqliteConnection>(path);
            if (_prepare)
                _prepare(*db);
            db->setChangeHook([&changed](const QString& table) { changed.insert(table); });
        } catch (...) {
            failure = std::current_exception();
            db.reset();
        }
    }

    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                break; // stopping, and everything handed in has run
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        changed.clear();
        job(db.get(), failure);
        // Also after a failed job: a rolled-back change costs one needless
        // re-run, a missed one a stale list.
        if (!changed.isEmpty() && db && !db->inTransaction()) {
            const quint64 sequence = ++_sequence;
            emit tablesChanged(QStringList(changed.begin(), changed.end()), sequence);
        }
    }
}

} // namespace nestvale
