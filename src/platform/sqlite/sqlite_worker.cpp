#include "sqlite_worker.h"

#include "sqlite_error.h"

#include <QDir>
#include <QFileInfo>

namespace nestvale {

namespace {

bool isBusy(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SqliteError& e) {
        return e.isBusy();
    } catch (...) {
        return false;
    }
}

// The folder of the file is the user's own: 0700 whatever the umask. The
// folders above it are made as usual.
void makeFolder(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return;
    const QDir parent = info.dir();
    const bool made = QDir().mkpath(parent.absolutePath())
                      && parent.mkdir(info.fileName(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!made && !QFileInfo(dir).isDir())
        throw std::runtime_error(QStringLiteral("Cannot create the directory %1").arg(dir).toStdString());
}

} // namespace

SqliteWorker::SqliteWorker(PathProvider path, Prepare prepare, std::chrono::milliseconds busyTimeout,
                           QObject* parent)
    : QObject(parent)
    , _pathProvider(std::move(path))
    , _prepare(std::move(prepare))
    , _busyTimeout(busyTimeout)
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

quint64 SqliteWorker::enqueue(Job job)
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
    quint64 number = 0;
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
        number = ++_handedIn;
    }
    _wake.notify_one();
    return number;
}

std::unique_ptr<SqliteConnection> SqliteWorker::openConnection(const QString& path, QSet<QString>& changed)
{
    makeFolder(QFileInfo(path).absolutePath());
    auto db = std::make_unique<SqliteConnection>(path, _busyTimeout);
    if (_prepare)
        _prepare(*db);
    db->setChangeHook([&changed](const QString& table) { changed.insert(table); });
    return db;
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
        if (!db && !failure) {
            try {
                db = openConnection(path, changed);
            } catch (...) {
                db.reset();
                const std::exception_ptr error = std::current_exception();
                if (!isBusy(error)) {
                    failure = error;
                } else {
                    // Another process kept the file locked past the busy
                    // timeout. The jobs that waited for this opening fail
                    // with it; the next one opens again.
                    std::deque<Job> waited;
                    {
                        std::lock_guard lock(_mutex);
                        waited.swap(_queue);
                    }
                    job(nullptr, error);
                    for (Job& w : waited)
                        w(nullptr, error);
                    continue;
                }
            }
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
