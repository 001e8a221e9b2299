#include "live.h"

#include <QTimer>

namespace nestvale {

LiveScope::~LiveScope()
{
    // Waits still running must not hang on a scope that is gone.
    end();
}

void LiveScope::end()
{
    if (_ended) return;
    _ended = true;
    emit ended();
}

Live::Live(LiveScope* scope, const LatestSlot* slot, quint64 generation)
    : _scope(scope)
    , _slot(slot)
    , _generation(generation)
{
}

bool Live::current() const
{
    if (scopeEnded()) return false;
    return !_slot || _slot->generation == _generation;
}

void Live::check() const
{
    if (!current()) throw ActionAbandoned{};
}

QMetaObject::Connection Live::watchClose(std::function<void()> onClose) const
{
    if (!_scope) return {};
    // Queued: the waiting work resumes after the close has finished, not
    // in the middle of it.
    return QObject::connect(_scope.data(), &LiveScope::ended, _scope.data(),
                            [onClose = std::move(onClose)] { QTimer::singleShot(0, onClose); });
}

} // namespace nestvale
