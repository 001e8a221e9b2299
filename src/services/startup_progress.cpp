/*
 * Latches the end of start-up: the first finish() alone counts, and its notice is handed out once.
 */
#include "startup_progress.h"

namespace nestvale {

void StartupProgress::finish(bool tokensPersist)
{
    if (_finished) return;
    _finished = true;
    _noticeDue = !tokensPersist;
    emit finished();
}

bool StartupProgress::takeSignInNotKeptNotice()
{
    const bool due = _noticeDue;
    _noticeDue = false;
    return due;
}

} // namespace nestvale
