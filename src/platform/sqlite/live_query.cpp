#include "live_query.h"

namespace nestvale {

LiveQueryBase::LiveQueryBase(SqliteWorker* worker, QStringList tables, QObject* parent)
    : QObject(parent)
    , _worker(worker)
    , _tables(std::move(tables))
{
    if (worker)
        connect(worker, &SqliteWorker::tablesChanged, this, &LiveQueryBase::onTablesChanged);
}

void LiveQueryBase::refresh()
{
    if (_running)
        return; // runFinished() looks at _dirty and runs again when needed
    _running = true;
    _dirtyAtStart = _dirty;
    startRun();
}

void LiveQueryBase::onTablesChanged(const QStringList& tables, quint64 sequence)
{
    bool watched = false;
    for (const QString& t : tables)
        watched = watched || _tables.contains(t);
    if (!watched)
        return;
    _dirty = std::max(_dirty, sequence);
    if (_dirty > _seen)
        refresh();
}

void LiveQueryBase::runDelivered(quint64 ranAt)
{
    _running = false;
    _hasValue = true;
    _error.clear();
    _seen = std::max(_seen, ranAt);
    if (_dirty > _seen)
        refresh();
    emit changed();
}

void LiveQueryBase::runFailed(const QString& message)
{
    _running = false;
    _error = message;
    // Retry only for changes that came after this run started, so a query
    // that keeps failing does not spin.
    _seen = std::max(_seen, _dirtyAtStart);
    if (_dirty > _seen)
        refresh();
    emit failed(message);
}

} // namespace nestvale
