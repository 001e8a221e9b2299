/*
 * Runs one decision at a time per row: mark the row busy, send, report the outcome, reload the
 * list, then free the row. Different rows may run side by side.
 */
#include "review_decisions.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/list/list_loaded.h"

#include <algorithm>

namespace nestvale {

ReviewDecisions::ReviewDecisions(ListModelBase* list, QObject* parent) : QObject(parent), _list(list) {}

QStringList ReviewDecisions::busyIds() const
{
    QList<qint64> ids(_busy.begin(), _busy.end());
    // A QSet has no fixed order. Sorting the numbers before turning them into text puts 9 ahead of
    // 10.
    std::sort(ids.begin(), ids.end());
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out;
}

void ReviewDecisions::setBusy(qint64 id, bool on)
{
    // The signal is emitted only when membership really changes.
    const bool changed = on ? !_busy.contains(id) : _busy.contains(id);
    if (!changed) return;
    if (on)
        _busy.insert(id);
    else
        _busy.remove(id);
    emit busyIdsChanged();
}

QCoro::Task<> ReviewDecisions::decide(Live live, qint64 id, std::function<QCoro::Task<void>()> send, Texts texts)
{
    if (isBusy(id)) co_return;
    // Marked before the first await, so a second call for the same row already finds it busy.
    setBusy(id, true);
    QPointer<ReviewDecisions> self = this;
    // A closed page drops its rows with it: nothing to free then.
    struct Release
    {
        QPointer<ReviewDecisions> self;
        qint64 id;
        // Runs however the coroutine ends, after a failure as well as after the reload, so no exit
        // path has to free the row itself.
        ~Release()
        {
            if (self) self->setBusy(id, false);
        }
    } release{self, id};
    const auto place = texts.atBottom ? Feedback::SnackbarPlace::Bottom : Feedback::SnackbarPlace::Top;
    try {
        co_await live(send());
    } catch (const std::exception& e) {
        Feedback::instance().showSnackbar(texts.failureTitle, texts.failurePrefix + errorText(e), place);
        co_return;
    }
    Feedback::instance().showSnackbar(texts.successTitle, texts.successText, place);
    _list->refresh();
    // Waiting here keeps `release` alive, and so the row busy, until the reload has ended.
    co_await live(untilLoaded(_list));
}

} // namespace nestvale
