/*
 * Holds the app's single snackbar and the table of questions waiting for an answer. The awaitable
 * calls such as `confirm` and `prompt` fill in a `Request`, and `open` numbers it, stores it with
 * its answer channel and emits the signal for its kind. The caller then waits on that channel
 * until `answer` removes the entry and hands over a `QVariant`, which the call turns into its own
 * result type. A value of an unexpected type generally reads as a dismissal.
 */
#include "feedback.h"

#include <QCoroSignal>
#include <QTimer>

namespace nestvale {

namespace {
constexpr int kSnackbarMs = 3000;
}

Feedback& Feedback::instance()
{
    // Created on first use and never deleted here, so references to it stay good until the process
    // ends.
    static Feedback* feedback = new Feedback(nullptr);
    return *feedback;
}

Feedback* Feedback::create(QQmlEngine*, QJSEngine*)
{
    Feedback* f = &instance();
    // Without this the QML engine would take ownership of the object and delete it with itself,
    // while C++ callers still use the instance.
    QJSEngine::setObjectOwnership(f, QJSEngine::CppOwnership);
    return f;
}

Feedback::Feedback(QObject* parent)
    : QObject(parent)
{
}

void Feedback::showSnackbar(const QString& title, const QString& message, SnackbarPlace place,
                            SnackbarStyle style)
{
    _snackbarTitle = title;
    _snackbarMessage = message;
    _snackbarPlace = place;
    _snackbarStyle = style;
    _snackbarVisible = true;
    _history.append({title, message});
    // Ties each timer to its own snackbar. If one shows at 0 ms (serial 1) and another at 2000 ms
    // (serial 2), the timer at 3000 ms finds 1 against 2 and does nothing; the one at 5000 ms
    // hides the second.
    const int serial = ++_snackbarSerial;
    emit snackbarChanged();
    QTimer::singleShot(kSnackbarMs, this, [this, serial]() {
        if (serial == _snackbarSerial)
            hideSnackbar();
    });
}

void Feedback::hideSnackbar()
{
    // After an early hide the timer still fires with a matching serial; it ends here without a
    // second signal.
    if (!_snackbarVisible)
        return;
    _snackbarVisible = false;
    emit snackbarChanged();
}

std::shared_ptr<PendingAnswer> Feedback::open(Request request)
{
    // Replaces the placeholder 0 the callers pass. Ids only grow, so the map's key order is also
    // the order of opening.
    request.id = _nextId++;
    auto channel = std::make_shared<PendingAnswer>();
    // Stored before it is announced, so a slot that answers straight away finds the entry. The
    // announcement reads the local copy, which outlives that entry's removal.
    _pending[request.id] = Pending{request, channel};
    announce(request);
    return channel;
}

void Feedback::announce(const Request& request)
{
    if (request.kind == Kind::Dialog)
        emit dialogRequested(request.id, request.title, request.message, request.cancelText, request.confirmText,
                             request.dismissible, request.tone, request.raisedConfirm, request.irreversible);
    else if (request.kind == Kind::Sheet)
        emit sheetRequested(request.id, request.title, request.entries, request.icons, request.onCanvas);
    else if (request.kind == Kind::List)
        emit listRequested(request.id, request.title, request.entries, request.cancelText);
    else
        emit promptRequested(request.id, request.title, request.hint, request.cancelText, request.confirmText,
                             request.tone == ConfirmTone::Destructive, request.dismissible, request.singleLine,
                             request.emptyTitle, request.emptyText);
}

QCoro::Task<bool> Feedback::confirm(QString title, QString message, QString cancelText, QString confirmText,
                                    bool dismissible, ConfirmTone tone)
{
    return confirm(std::move(title), std::move(message), std::move(cancelText), std::move(confirmText),
                   ConfirmStyle{dismissible, tone});
}

QCoro::Task<bool> Feedback::confirm(QString title, QString message, QString cancelText, QString confirmText,
                                    ConfirmStyle style)
{
    Request request{0, Kind::Dialog, title, message, cancelText, confirmText, {}, style.dismissible, style.tone};
    request.raisedConfirm = style.raisedConfirm;
    request.irreversible = style.irreversible;
    auto channel = open(std::move(request));
    const QVariant value = co_await PendingAnswer::wait(channel);
    // A dismissal arrives as an invalid `QVariant`, which converts to false, the same as cancel.
    co_return value.toBool();
}

QCoro::Task<std::optional<bool>> Feedback::choose(QString title, QString message, QString cancelText,
                                                  QString confirmText, bool dismissible)
{
    auto channel = open(Request{0, Kind::Dialog, title, message, cancelText, confirmText, {}, dismissible});
    const QVariant value = co_await PendingAnswer::wait(channel);
    // Checks the type before converting, since `toBool` would turn a dismissal into false, the
    // cancel action.
    if (value.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return value.toBool();
}

QCoro::Task<int> Feedback::bottomSheet(QString title, QStringList entries, QStringList icons, bool onCanvas)
{
    Request request{0, Kind::Sheet, title, {}, {}, {}, entries};
    request.icons = std::move(icons);
    request.onCanvas = onCanvas;
    auto channel = open(std::move(request));
    const QVariant value = co_await PendingAnswer::wait(channel);
    bool ok = false;
    const int index = value.toInt(&ok);
    co_return ok ? index : -1;
}

QCoro::Task<int> Feedback::listDialog(QString title, QStringList entries, QString cancelText)
{
    auto channel = open(Request{0, Kind::List, title, {}, cancelText, {}, entries});
    const QVariant value = co_await PendingAnswer::wait(channel);
    bool ok = false;
    const int index = value.toInt(&ok);
    // With three entries, 0 to 2 pass; 3, -1 or a value that is no number gives -1.
    co_return ok && index >= 0 && index < entries.size() ? index : -1;
}

QCoro::Task<std::optional<QString>> Feedback::prompt(QString title, QString hint, QString cancelText,
                                                    QString confirmText, bool destructive)
{
    return prompt(std::move(title), std::move(hint), std::move(cancelText), std::move(confirmText), destructive,
                  PromptStyle{});
}

QCoro::Task<std::optional<QString>> Feedback::prompt(QString title, QString hint, QString cancelText,
                                                    QString confirmText, bool destructive, PromptStyle style)
{
    Request request{0, Kind::Prompt, title, {}, cancelText, confirmText, {}};
    request.hint = hint;
    request.tone = destructive ? ConfirmTone::Destructive : ConfirmTone::Neutral;
    request.dismissible = style.dismissible;
    request.singleLine = style.singleLine;
    request.emptyTitle = style.emptyTitle;
    request.emptyText = style.emptyText;
    auto channel = open(std::move(request));
    const QVariant value = co_await PendingAnswer::wait(channel);
    // An empty string still counts as an answer; only another type means cancelled.
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString();
}

void Feedback::answer(int id, const QVariant& value)
{
    auto it = _pending.find(id);
    // A second answer to the same id ends here.
    if (it == _pending.end())
        return;
    auto channel = it->second.channel;
    // The entry goes first, so code run by the signal or by `give` no longer sees this request as
    // open. The local `channel` keeps the answer channel alive past the erase.
    _pending.erase(it);
    emit requestClosed(id);
    channel->give(value);
}

void Feedback::dismissAll()
{
    // Ids are collected first because `answer` erases from `_pending`, which would break a loop
    // over it.
    std::vector<std::pair<int, Kind>> ids;
    for (const auto& [id, p] : _pending)
        ids.emplace_back(id, p.request.kind);
    for (const auto& [id, kind] : ids)
        answer(id, kind == Kind::Sheet || kind == Kind::List ? QVariant(-1) : QVariant());
}

std::vector<Feedback::Request> Feedback::openRequests() const
{
    std::vector<Request> out;
    for (const auto& [id, p] : _pending)
        out.push_back(p.request);
    return out;
}

void Feedback::announceOpenRequests()
{
    for (const Request& request : openRequests())
        announce(request);
}

} // namespace nestvale
