#pragma once

#include "sqlite_worker.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace nestvale {

/// The signals of a live query (a template cannot carry Q_OBJECT).
class LiveQueryBase : public QObject
{
    Q_OBJECT

public:
    /// Whether a result was delivered since the query started.
    bool hasValue() const { return _hasValue; }
    /// The text of the latest failure; empty after a success.
    QString errorString() const { return _error; }

signals:
    /// A new result is in (also when it equals the previous one).
    void changed();
    /// The query failed; the previous value stays.
    void failed(const QString& message);

protected:
    LiveQueryBase(SqliteWorker* worker, QStringList tables, QObject* parent);

    /// Runs the query now, or once more after the run in flight.
    void refresh();
    virtual void startRun() = 0;
    /// Called on the UI thread when a run delivered; `ranAt` is the worker's
    /// change sequence the run saw. Starts the next run when one is due, then
    /// emits changed(): a slot may delete the query, so nothing follows.
    void runDelivered(quint64 ranAt);
    /// As runDelivered() for a failed run, emitting failed().
    void runFailed(const QString& message);

    QPointer<SqliteWorker> _worker;

private:
    void onTablesChanged(const QStringList& tables, quint64 sequence);

    QStringList _tables;
    bool _running = false;
    quint64 _dirtyAtStart = 0;
    bool _hasValue = false;
    quint64 _seen = 0;  // change sequence the latest run saw
    quint64 _dirty = 0; // latest change sequence of a watched table
    QString _error;
};

/// A query over some tables that runs on listening and again after every
/// write that changed a row of one of them; each result is delivered on the
/// thread that made the query (the UI thread) through changed().
///
/// It belongs to its QObject parent: a subscriber that passes itself as the
/// parent, or connects with itself as context, is unsubscribed when it dies.
/// A run that started before the last change of a watched table is followed
/// by one more, so the latest value always reflects every write.
template<typename T>
class LiveQuery : public LiveQueryBase
{
public:
    using Query = std::function<T(SqliteConnection&)>;

    LiveQuery(SqliteWorker* worker, QStringList tables, Query query, QObject* parent = nullptr)
        : LiveQueryBase(worker, std::move(tables), parent)
        , _query(std::move(query))
    {
        QObject::connect(&_watcher, &QFutureWatcherBase::finished, this, [this] { onFinished(); });
        refresh();
    }

    /// A query that reads no table: it delivers `value` once, on the next
    /// turn of the event loop, and never changes.
    static LiveQuery* constant(T value, QObject* parent = nullptr)
    {
        auto* query = new LiveQuery(nullptr, {}, {}, parent, std::move(value));
        query->refresh();
        return query;
    }

    /// The latest result (a default value before the first).
    const T& value() const { return _value; }

protected:
    void startRun() override
    {
        if (_fixed) {
            // Queued like a real run, so that listeners connect first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    _value = *_fixed;
                    runDelivered(0);
                },
                Qt::QueuedConnection);
            return;
        }
        if (!_worker)
            return;
        QPointer<SqliteWorker> worker = _worker;
        SqliteWorker* w = worker.data();
        _watcher.setFuture(w->run([query = _query, w](SqliteConnection& db) {
            // Read before the query: a write committed later is not in it.
            const quint64 at = w->changeSequence();
            return std::pair<T, quint64>(query(db), at);
        }));
    }

private:
    LiveQuery(SqliteWorker* worker, QStringList tables, Query query, QObject* parent, T fixed)
        : LiveQueryBase(worker, std::move(tables), parent)
        , _query(std::move(query))
        , _fixed(std::move(fixed))
    {
    }

    void onFinished()
    {
        const QFuture<std::pair<T, quint64>> future = _watcher.future();
        QString error;
        try {
            auto result = future.result();
            _value = std::move(result.first);
            runDelivered(result.second);
            return;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        runFailed(error);
    }

    Query _query;
    std::optional<T> _fixed;
    T _value{};
    QFutureWatcher<std::pair<T, quint64>> _watcher;
};

} // namespace nestvale
