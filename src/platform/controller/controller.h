#pragma once

#include "platform/controller/live.h"
#include "platform/registry/service_registry.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

namespace nestvale {

class CancelToken;

/// Warnings about a page's own wiring (a close that closed nothing); page
/// tests fail on them. Written in debug builds only, like the log.
const QLoggingCategory& pageFaults();
/// Writes `text` as a warning under pageFaults().
void reportPageFault(const QString& text);

/// A failure whose text is shown as it stands (a server's message or one of
/// the page's own texts), not in an error's text form.
struct ActionFailure : std::runtime_error
{
    explicit ActionFailure(QString text)
        : std::runtime_error(text.toStdString())
        , text(std::move(text))
    {
    }
    QString text;
};

/// A busy flag of a controller. The base has one (`busy`); a page with a
/// second running request (a code request beside the sign-in) adds its own.
class BusyFlag
{
public:
    explicit BusyFlag(std::function<void()> changed = {})
        : _changed(std::move(changed))
    {
    }
    bool isOn() const { return _on; }
    void set(bool on)
    {
        if (_on == on) return;
        _on = on;
        if (_changed) _changed();
    }

private:
    bool _on = false;
    std::function<void()> _changed;
};

/// How an action reports a failure.
struct ActionOptions
{
    enum class Show { Line, Snackbar };
    /// Put before an error's text form ("操作失败: "); not before an ActionFailure.
    QString errorPrefix;
    /// The error line (`errorMessage`) or a snackbar with `snackbarTitle`.
    Show show = Show::Line;
    QString snackbarTitle = QStringLiteral("错误");
    /// The snackbar at the bottom of the window instead of the top.
    bool snackbarAtBottom = false;
    /// Clear both message lines when the action starts: a form's submit,
    /// whose earlier error or success no longer stands. Background work
    /// never clears them.
    bool clearMessages = false;
    /// The flag to raise while it runs; the base's `busy` when null.
    BusyFlag* flag = nullptr;

    /// The default options, clearing both message lines as the action starts.
    static ActionOptions clearing()
    {
        ActionOptions options;
        options.clearMessages = true;
        return options;
    }

    /// A failure as a snackbar under `title`: "`prefix`<the error's text>".
    static ActionOptions snackbar(QString title, QString prefix = {})
    {
        ActionOptions options;
        options.show = Show::Snackbar;
        options.snackbarTitle = std::move(title);
        options.errorPrefix = std::move(prefix);
        return options;
    }
};

/// Base of every page controller.
///
/// The registry calls onInit() right after the controller is built, the
/// router calls onReady() once after the first frame in which it exists, and
/// onClose() runs when its route leaves the stack. Closing cancels what the
/// controller started: its timers and tickers stop, delayed calls are
/// dropped, its cancel token fires (requests and uploads abort), its list
/// models (children) stop loading, and every
/// running action ends at its next step without writing anything.
///
/// Work that awaits goes through runAction()/runLatest(): they raise the busy
/// flag, turn failures into the page's text, and end the action once the
/// controller is closed, so no controller checks its own liveness.
class Controller : public QObject, public Disposable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Controllers are created by their route's binding")
    /// An action of the page is running (a second start is ignored).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The page's error line; empty when there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    /// The page's success line; empty when there is none.
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged)

public:
    using ActionBody = std::function<QCoro::Task<>(Live)>;

    explicit Controller(QObject* parent = nullptr);
    ~Controller() override;

    /// True once onClose() ran.
    bool isClosed() const { return _closed; }
    bool isReady() const { return _ready; }

    bool busy() const { return _busy.isOn(); }
    QString errorMessage() const { return _errorMessage; }
    QString successMessage() const { return _successMessage; }

    /// Runs onReady() once; the router calls it after the first frame.
    void markReady();

    /// The route that owns this controller in the registry (the route on top
    /// when it was built; set by the router).
    ServiceRegistry::RouteId ownerRoute() const { return _ownerRoute; }
    void setOwnerRoute(ServiceRegistry::RouteId route) { _ownerRoute = route; }
    /// The route whose page shows this controller: the topmost open route
    /// whose page was handed it, else the owner route (a controller no page
    /// holds). This is the route closeOwnRoute() closes.
    ServiceRegistry::RouteId ownRoute() const;
    /// True from a close asked for (closeOwnRouteAfter()) until the page has
    /// gone: no action starts, and the flag of one that ended stays up.
    bool isLeaving() const { return _leaving; }

    /// Fires when the controller closes; hand it to uploads and requests.
    CancelToken& cancelToken();

    // Disposable
    void registryInit() override;
    void registryDispose() override;

signals:
    /// Emitted when the controller closes.
    void closing();
    void busyChanged();
    void errorMessageChanged();
    void successMessageChanged();

protected:
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

    /// Starts `body` as an action unless its flag is up or the controller is
    /// closed; answers whether it started. `what` names it in the log.
    bool runAction(QString what, ActionBody body, ActionOptions options = {});
    /// Starts `body` and abandons any earlier run of the same slot: only the
    /// latest run writes (searches, pickers, loads that follow the account).
    void runLatest(LatestSlot& slot, QString what, ActionBody body, ActionOptions options = {});

    /// Starts `body` beside the page's actions: no busy flag goes up, the
    /// message lines stay, and any number may run at once (look-ups, toggles,
    /// store writes). Like an action it ends at its next step once the
    /// controller closes; a failure is reported as `options` say.
    void runBackground(QString what, ActionBody body, ActionOptions options = {});
    /// runBackground() as a task to await: finishes once the work is done,
    /// its failure reported, or the close ended it.
    QCoro::Task<> background(QString what, ActionBody body, ActionOptions options = {});

    /// Runs `then` once, `delay` from now, unless the controller closed first.
    void after(std::chrono::milliseconds delay, std::function<void()> then);
    /// Closes this controller's own route (ownRoute()) with `result`, only
    /// while that route is open and on top: never the page beneath, never one
    /// the user opened since. The same page opened twice over itself shares
    /// the controller, and both go. A close that closes nothing while the
    /// controller is open is a page fault (pageFaults()): the page would stay
    /// and offer its work again.
    void closeOwnRoute(const QVariant& result = {});
    /// Closes this controller's own route with `result` whatever is on top,
    /// together with the routes above it (a picker it opened): for a page
    /// whose work is done for good.
    void closeOwnRouteAndAbove(const QVariant& result = {});
    /// closeOwnRoute() `delay` from now (a success line shown first); the
    /// page is leaving from this call on, so its submit stays off until then.
    void closeOwnRouteAfter(std::chrono::milliseconds delay, const QVariant& result = {});

    void setBusy(bool on) { _busy.set(on); }
    void setErrorMessage(const QString& text);
    void setSuccessMessage(const QString& text);
    void clearMessages();

private:
    friend class Live;
    QCoro::Task<> action(QString what, ActionBody body, ActionOptions options, BusyFlag* flag, Live live);
    void report(const QString& text, const ActionOptions& options);
    void leave(const QVariant& result, bool andAbove);
    /// A close closed nothing: the page stays, so it becomes usable again.
    void stayed();

    bool _initialised = false;
    bool _ready = false;
    bool _closed = false;
    bool _leaving = false;
    /// Flags of actions that ended while the page was leaving, lowered only
    /// if it stays.
    std::vector<BusyFlag*> _heldFlags;
    ServiceRegistry::RouteId _ownerRoute = ServiceRegistry::NoRoute;
    BusyFlag _busy;
    QString _errorMessage;
    QString _successMessage;
    CancelToken* _cancelToken = nullptr;
    LiveScope* _scope;
};

} // namespace nestvale
