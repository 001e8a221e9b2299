/*
 * Runs a page's asynchronous work and ties it to the page's life. `runAction`, `runLatest` and
 * `runBackground` differ in what they refuse and which flag they raise, but all end in `action`,
 * which awaits the body, turns exceptions into text and lowers the flag. `_closed` is final and
 * set by `registryDispose`; `_leaving` goes up when a delayed close is asked for and comes down
 * only if the page stays. Closing a route goes through `leave`, which makes the page usable again
 * through `stayed` when the router closed nothing.
 */
#include "controller.h"

#include "platform/async/cancel_token.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/list/list_model_base.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "platform/http/app_error.h"

#include "utils/logger.h"

#include <QTimer>

namespace nestvale {

Q_LOGGING_CATEGORY(pageFaultLog, "nestvale.page")

const QLoggingCategory& pageFaults()
{
    return pageFaultLog();
}

void reportPageFault(const QString& text)
{
    if (isDebugBuild()) qCWarning(pageFaultLog).noquote() << text;
}

Live::Live(Controller* controller, const LatestSlot* slot, quint64 generation)
    : Live(controller ? controller->_scope : nullptr, slot, generation)
{
}

// --- Controller ------------------------------------------------------------------

Controller::Controller(QObject* parent)
    : QObject(parent)
    , _busy([this] { emit busyChanged(); })
    , _scope(new LiveScope(this))
{
}

// By now the derived part is gone, so `onClose` called from here is the empty one of this class; a
// controller that needs its own `onClose` has to be disposed before it is deleted.
Controller::~Controller()
{
    if (!_closed) registryDispose();
}

void Controller::registryInit()
{
    if (_initialised) return;
    _initialised = true;
    onInit();
}

void Controller::markReady()
{
    if (_ready || _closed) return;
    _ready = true;
    onReady();
}

CancelToken& Controller::cancelToken()
{
    // Made on first use; one made after the close is cancelled at once, since `registryDispose`
    // found none to cancel.
    if (!_cancelToken) {
        _cancelToken = new CancelToken(this);
        if (_closed) _cancelToken->cancel();
    }
    return *_cancelToken;
}

void Controller::registryDispose()
{
    if (_closed) return;
    // Set before anything is stopped, so that handlers woken below cannot start new work or
    // dispose twice.
    _closed = true;
    // First: whatever the steps below wake up finds its action ended.
    _scope->end();
    // findChildren searches the whole tree of children, so timers owned by a child object stop
    // too.
    for (QTimer* t : findChildren<QTimer*>())
        t->stop();
    for (Ticker* t : findChildren<Ticker*>())
        t->stop();
    if (_cancelToken) _cancelToken->cancel();
    // The page's lists drop the replies still on their way.
    for (ListModelBase* list : findChildren<ListModelBase*>())
        list->cancel();
    emit closing();
    onClose();
}

void Controller::setErrorMessage(const QString& text)
{
    if (_errorMessage == text) return;
    _errorMessage = text;
    emit errorMessageChanged();
}

void Controller::setSuccessMessage(const QString& text)
{
    if (_successMessage == text) return;
    _successMessage = text;
    emit successMessageChanged();
}

void Controller::clearMessages()
{
    setErrorMessage({});
    setSuccessMessage({});
}

bool Controller::runAction(QString what, ActionBody body, ActionOptions options)
{
    BusyFlag* flag = options.flag ? options.flag : &_busy;
    // An action is refused, not queued, while its flag is up. With a flag of its own, an action
    // can run beside one that uses `_busy`.
    if (flag->isOn() || _closed || _leaving) return false;
    runDetached(action(what, std::move(body), std::move(options), flag, Live(_scope, nullptr, 0)), what);
    return true;
}

void Controller::runLatest(LatestSlot& slot, QString what, ActionBody body, ActionOptions options)
{
    if (_closed) return;
    // If the slot stood at 4, this run carries 5 and the earlier run's 4 no longer matches. The
    // flag is not tested, as a new run may replace one in progress.
    ++slot.generation;
    BusyFlag* flag = options.flag ? options.flag : &_busy;
    runDetached(action(what, std::move(body), std::move(options), flag, Live(_scope, &slot, slot.generation)),
                what);
}

void Controller::runBackground(QString what, ActionBody body, ActionOptions options)
{
    if (_closed) return;
    runDetached(background(what, std::move(body), std::move(options)), what);
}

QCoro::Task<> Controller::background(QString what, ActionBody body, ActionOptions options)
{
    if (_closed) co_return;
    options.clearMessages = false;
    // Nothing of the controller is touched once the action has ended: it may be gone by then.
    co_await action(std::move(what), std::move(body), std::move(options), nullptr, Live(_scope, nullptr, 0));
}

// The parameters are taken by value because the coroutine can outlive its caller: `body`, with
// whatever its lambda captured, has to stay alive in the coroutine's frame until the await ends.
QCoro::Task<> Controller::action(QString what, ActionBody body, ActionOptions options, BusyFlag* flag, Live live)
{
    if (flag) flag->set(true);
    if (options.clearMessages) clearMessages();
    try {
        co_await body(live);
    } catch (const ActionAbandoned&) {
        // Closed or superseded: whoever counts now owns the state.
        co_return;
    } catch (const ActionFailure& failure) {
        if (!live.current()) co_return;
        report(failure.text, options);
    } catch (const std::exception& error) {
        if (!live.current()) co_return;
        report(options.errorPrefix + errorText(error), options);
    }
    // A run that is no longer current returns without lowering the flag, since a newer run may be
    // the one holding it up.
    if (!live.current()) co_return;
    if (!flag) co_return;
    // A page on its way out keeps its submit off until it has gone.
    if (_leaving)
        _heldFlags.push_back(flag);
    else
        flag->set(false);
}

void Controller::report(const QString& text, const ActionOptions& options)
{
    if (options.show == ActionOptions::Show::Snackbar)
        Feedback::instance().showSnackbar(options.snackbarTitle, text,
                                          options.snackbarAtBottom ? Feedback::SnackbarPlace::Bottom
                                                                   : Feedback::SnackbarPlace::Top);
    else
        setErrorMessage(text);
}

void Controller::after(std::chrono::milliseconds delay, std::function<void()> then)
{
    if (_closed) return;
    Ticker* ticker = Clock::of(ServiceRegistry::instance()).createTicker(this);
    connect(ticker, &Ticker::ticked, this, [this, ticker, then = std::move(then)]() {
        // Stopped at its first tick so that `then` runs once; deletion is deferred because the
        // ticker is still emitting.
        ticker->stop();
        ticker->deleteLater();
        if (!_closed) then();
    });
    ticker->start(delay);
}

ServiceRegistry::RouteId Controller::ownRoute() const
{
    const ServiceRegistry::RouteId shown = Router::instance().routeShowing(this);
    return shown != ServiceRegistry::NoRoute ? shown : _ownerRoute;
}

void Controller::closeOwnRoute(const QVariant& result)
{
    leave(result, false);
}

void Controller::closeOwnRouteAndAbove(const QVariant& result)
{
    leave(result, true);
}

void Controller::closeOwnRouteAfter(std::chrono::milliseconds delay, const QVariant& result)
{
    if (_closed) return;
    // Up at once, not after the delay, so `runAction` refuses a second submit in the meantime and
    // an action that ends now has its flag held.
    _leaving = true;
    after(delay, [this, result] { closeOwnRoute(result); });
}

void Controller::leave(const QVariant& result, bool andAbove)
{
    // A page the user has left has nothing more to close.
    if (_closed) return;
    Router& router = Router::instance();
    // The page showing the controller counts first; the owner route is the fallback when no open
    // page shows it.
    const ServiceRegistry::RouteId shown = router.routeShowing(this);
    bool closed = false;
    if (shown != ServiceRegistry::NoRoute)
        closed = router.closePagesOf(this, result, andAbove);
    else if (_ownerRoute != ServiceRegistry::NoRoute)
        closed = andAbove ? router.closeRouteAndAbove(_ownerRoute, result) : router.closeRoute(_ownerRoute, result);
    // After a close that worked, nothing more of the controller is touched and `_leaving` is not
    // lowered.
    if (closed) return;
    const ServiceRegistry::RouteId own = shown != ServiceRegistry::NoRoute ? shown : _ownerRoute;
    const QString where = router.pathOf(own).isEmpty()
                              ? QStringLiteral("no open page shows it")
                              : QStringLiteral("its page \"%1\" is under \"%2\"").arg(router.pathOf(own),
                                                                                       router.currentRoute());
    reportPageFault(QStringLiteral("%1 closed no page: %2").arg(QString::fromLatin1(metaObject()->className()), where));
    stayed();
}

void Controller::stayed()
{
    _leaving = false;
    // The flags are moved out first: lowering one runs its change callback, whose handlers may
    // alter `_heldFlags`. `_leaving` is down by then, so such a handler can start an action.
    auto held = std::move(_heldFlags);
    _heldFlags.clear();
    for (BusyFlag* flag : held)
        flag->set(false);
}

} // namespace nestvale
