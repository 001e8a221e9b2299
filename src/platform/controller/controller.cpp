#include "controller.h"

#include "platform/async/cancel_token.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/list/list_model_base.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "platform/http/app_error.h"

#include <QTimer>

namespace nestvale {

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
    if (!_cancelToken) {
        _cancelToken = new CancelToken(this);
        if (_closed) _cancelToken->cancel();
    }
    return *_cancelToken;
}

void Controller::registryDispose()
{
    if (_closed) return;
    _closed = true;
    // First: whatever the steps below wake up finds its action ended.
    _scope->end();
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
    if (flag->isOn() || _closed) return false;
    runDetached(action(what, std::move(body), std::move(options), flag, Live(_scope, nullptr, 0)), what);
    return true;
}

void Controller::runLatest(LatestSlot& slot, QString what, ActionBody body, ActionOptions options)
{
    if (_closed) return;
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
    if (!live.current()) co_return;
    if (flag) flag->set(false);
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
        ticker->stop();
        ticker->deleteLater();
        if (!_closed) then();
    });
    ticker->start(delay);
}

void Controller::closeOwnRoute(const QVariant& result)
{
    if (_closed || _ownerRoute == ServiceRegistry::NoRoute) return;
    Router::instance().closeRoute(_ownerRoute, result);
}

void Controller::closeOwnRouteAndAbove(const QVariant& result)
{
    if (_closed || _ownerRoute == ServiceRegistry::NoRoute) return;
    Router::instance().closeRouteAndAbove(_ownerRoute, result);
}

} // namespace nestvale
