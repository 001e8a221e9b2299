/*
 * Keeps the stack of open routes, builds their pages and ties their controllers' lives to them. To
 * open a route, it looks the path up, runs the bindings, reads the page properties and creates the
 * QML item; the entry then goes on the stack and a signal asks the view to show it. To close one,
 * the entry leaves the stack, the view is told, the registry hands over the route's instances and
 * the opener gets its answer last. Pages on their way out are retired together with those
 * instances while a transition runs. New controllers are marked ready in batches, after a frame
 * where a window shows.
 */
#include "router.h"

#include "platform/controller/controller.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "utils/logger.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

#include <QCoroSignal>

#include <algorithm>

namespace nestvale {

namespace {
const QUrl kErrorView(QStringLiteral("qrc:/Nestvale/platform/qml/ErrorView.qml"));

/// A name no route answers: a page offers something this build does not
/// have yet. The user is told instead of a tap doing nothing.
void reportNotFound(const QString& path)
{
    logger().warning(QStringLiteral("Route \"%1\" not found").arg(path));
    Feedback::instance().showSnackbar(tr_(QStringLiteral("tip")), tr_(QStringLiteral("feature_coming_soon")));
}

/// The controllers among a page's properties, in maps and lists too (the
/// dashboard hands its tabs' controllers in one map).
void collectControllers(const QVariant& value, std::vector<QPointer<QObject>>& out)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QVariantMap) {
        for (const QVariant& v : value.toMap())
            collectControllers(v, out);
    } else if (type == QMetaType::QVariantList) {
        for (const QVariant& v : value.toList())
            collectControllers(v, out);
    } else if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        // Objects that are no Controller are passed over. The list holds weak pointers, so it
        // keeps no controller alive.
        if (auto* controller = qobject_cast<Controller*>(value.value<QObject*>()))
            out.emplace_back(controller);
    }
}
} // namespace

Router& Router::instance()
{
    // Held by pointer, so static teardown at exit does not run the destructor.
    static Router* router = new Router(ServiceRegistry::instance());
    return *router;
}

Router* Router::create(QQmlEngine*, QJSEngine*)
{
    Router* r = &instance();
    // Without this the QML engine could take the singleton for its own and delete it.
    QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
    return r;
}

Router::Router(ServiceRegistry& registry, QObject* parent)
    : QObject(parent)
    , _registry(registry)
{
    // The hook captures this router, which is why the destructor has to clear it.
    _registry.setCreatedHook([this](QObject* created) { scheduleReady(created); });
}

Router::~Router()
{
    reset();
    _registry.setCreatedHook({});
}

void Router::setRoutes(std::vector<RouteDefinition> routes)
{
    // Open entries keep pointers into this table, so replace it only while no route is open.
    _routes = std::move(routes);
}

void Router::setEngine(QQmlEngine* engine)
{
    // Components belong to the engine that compiled them.
    for (auto& [url, c] : _components)
        delete c;
    _components.clear();
    _engine = engine;
}

void Router::setWindow(QQuickWindow* window)
{
    _window = window;
    // A new window's stack view runs no transition yet; one that went away
    // mid-transition never reports its end, nor its frame.
    _transitionRunning = false;
    // Controllers may still be waiting for a frame of the old window that never comes, so the wait
    // starts again on the new one. Should both waits fire, the second finds an empty list.
    if (_readyScheduled)
        armReady();
}

void Router::setAnimationsEnabled(bool enabled)
{
    if (_animationsEnabled == enabled)
        return;
    _animationsEnabled = enabled;
    emit animationsEnabledChanged();
}

// The first match in table order wins: "/order/new" has to stand before "/order/:id", or it would
// open the latter with id "new". `params` is written only on a match.
const RouteDefinition* Router::findDefinition(const QString& path, QVariantMap* params) const
{
    for (const auto& def : _routes) {
        if (auto match = matchRoute(def.name, path)) {
            *params = *match;
            return &def;
        }
    }
    return nullptr;
}

// Builds an entry but leaves the stack alone; place() puts it there. Only an unknown path sets
// `ok` to false. A binding or page that throws still gives an entry, with the error page in it, so
// the navigation counts as done and can be closed like another.
std::unique_ptr<Router::Entry> Router::open(const QString& path, const QVariant& argument, bool* ok)
{
    QVariantMap params;
    const RouteDefinition* def = findDefinition(path, &params);
    if (!def) {
        reportNotFound(path);
        *ok = false;
        return nullptr;
    }
    *ok = true;
    auto entry = std::make_unique<Entry>();
    entry->id = _nextId++;
    entry->definition = def;
    entry->context = RouteContext{path, def->name, argument, params};
    entry->result = std::make_shared<PendingAnswer>();

    // While the bindings and the page are built, the entry is not on the stack yet, so arguments()
    // and parameters() answer from `_opening`. The previous value is put back at the end, which
    // lets one opening run inside another.
    const RouteContext* previousOpening = _opening;
    _opening = &entry->context;
    const auto previousTop = _registry.topRoute();
    // Set before the bindings run, because scheduleReady() gives a controller built from here on
    // the top route as its owner.
    _registry.setTopRoute(entry->id);
    QString failure;
    try {
        _registry.beginBinding(entry->id);
        for (const auto& binding : def->bindings)
            binding(_registry, entry->context);
        _registry.endBinding();
    } catch (const std::exception& e) {
        // The binding phase has to end on this path too, or later registrations would still run
        // inside it.
        _registry.endBinding();
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty())
        entry->page = buildPage(*entry);
    else
        entry->page = buildErrorPage(failure);
    if (!failure.isEmpty())
        emit pageFailed(path, failure);
    _opening = previousOpening;
    Q_UNUSED(previousTop);
    return entry;
}

QQmlComponent* Router::component(const QUrl& url)
{
    // One component per file, reused by later openings. One that failed to load stays as well and
    // reports the same errors until setEngine() empties the cache.
    auto it = _components.find(url);
    if (it != _components.end())
        return it->second;
    auto* c = new QQmlComponent(_engine, url, QQmlComponent::PreferSynchronous, this);
    _components[url] = c;
    return c;
}

QQuickItem* Router::buildErrorPage(const QString& message)
{
    logger().error(QStringLiteral("Page failed: %1").arg(message));
    if (!_engine)
        return nullptr;
    QQmlComponent* c = component(kErrorView);
    QObject* obj = c->createWithInitialProperties({{QStringLiteral("message"), message}});
    auto* item = qobject_cast<QQuickItem*>(obj);
    if (!item) {
        delete obj;
        return nullptr;
    }
    // The router deletes pages itself, in deleteRetiredPages(); with QML ownership the garbage
    // collector could take one that is still on the stack.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

// Failures in here emit pageFailed and give the error page instead. Null comes back when there is
// no engine or the route names no file: the route is then open without a page, and the callers
// send the view no request for it.
QQuickItem* Router::buildPage(Entry& entry)
{
    QVariantMap props;
    try {
        if (entry.definition->properties)
            props = entry.definition->properties(_registry, entry.context);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        emit pageFailed(entry.context.path, message);
        return buildErrorPage(message);
    }
    // Collected before the engine is looked at, so routeShowing() finds the controllers of a route
    // without a page too.
    collectControllers(props, entry.controllers);
    if (!_engine || entry.definition->page.isEmpty())
        return nullptr;
    QQmlComponent* c = component(entry.definition->page);
    if (c->isError()) {
        const QString message = c->errorString();
        emit pageFailed(entry.context.path, message);
        return buildErrorPage(message);
    }
    QObject* obj = c->createWithInitialProperties(props, _engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(obj);
    if (!item) {
        delete obj;
        const QString message = c->errorString().isEmpty() ? QStringLiteral("The page is not an item")
                                                           : c->errorString();
        emit pageFailed(entry.context.path, message);
        return buildErrorPage(message);
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

bool Router::has(const QString& path) const
{
    QVariantMap params;
    return findDefinition(path, &params) != nullptr;
}

// Unlike has(), tells the user about an unknown path. offAll() and offNamed() ask it before they
// take anything off the stack, so a wrong path leaves the open pages as they are.
bool Router::isKnown(const QString& path) const
{
    QVariantMap params;
    if (findDefinition(path, &params))
        return true;
    reportNotFound(path);
    return false;
}

// The entry must not be null. The page in the answer may be.
std::pair<QQuickItem*, int> Router::place(std::unique_ptr<Entry> entry)
{
    QQuickItem* page = entry->page;
    const int transition = int(entry->definition->transition);
    _stack.push_back(std::move(entry));
    _registry.setTopRoute(_stack.back()->id);
    return {page, transition};
}

bool Router::push(const QString& path, const QVariant& argument)
{
    bool ok = false;
    auto entry = open(path, argument, &ok);
    if (!ok)
        return false;
    const auto [page, transition] = place(std::move(entry));
    if (page)
        emit pushRequested(page, transition);
    emit stackChanged();
    return true;
}

// Path and argument are taken by value, since the coroutine can stay suspended long after the
// caller's own objects are gone. An unknown path answers an invalid QVariant at once; otherwise
// the answer is what the route is closed with.
QCoro::Task<QVariant> Router::toNamed(QString path, QVariant argument)
{
    if (!push(path, argument))
        co_return QVariant();
    co_return co_await PendingAnswer::wait(_stack.back()->result);
}

// Appends what the registry lets go to the entry, which keeps those instances alive while the page
// may still read them. offAll() calls it early, and close() calls it again for the same entry.
void Router::release(Entry& entry)
{
    auto released = _registry.routeRemoved(entry.id);
    std::move(released.begin(), released.end(), std::back_inserter(entry.released));
}

void Router::close(std::unique_ptr<Entry> entry, const QVariant& result)
{
    release(*entry);
    if (entry->page)
        releasePage(entry->page, std::move(entry->released));
    // The result goes out last: the opener may navigate again at once.
    auto channel = entry->result;
    // The entry goes before the answer is given, so the channel is held by a copy of its own.
    entry.reset();
    channel->give(result);
}

// With A and B open, back(x) takes B off, makes A the top route, asks the view to pop with B's
// transition, and then releases B and answers its opener with x. Signal handlers thus see A as the
// current route already.
void Router::back(const QVariant& result)
{
    if (_stack.empty())
        return;
    auto entry = std::move(_stack.back());
    _stack.pop_back();
    const int transition = int(entry->definition->transition);
    _registry.setTopRoute(_stack.empty() ? ServiceRegistry::NoRoute : _stack.back()->id);
    _registry.markClosing(entry->id);
    // A route without a page was never pushed to the view, so a pop for it would take away the
    // page below. The request comes before close(), so that a transition it starts can be reported
    // before releasePage() decides whether to wait.
    if (entry->page)
        emit popRequested(transition);
    emit stackChanged();
    close(std::move(entry), result);
}

bool Router::closeRoute(ServiceRegistry::RouteId id, const QVariant& result)
{
    // Only the top route is closed; a route further down is left alone and the answer is false.
    if (_stack.empty() || _stack.back()->id != id)
        return false;
    back(result);
    return true;
}

bool Router::closeRouteAndAbove(ServiceRegistry::RouteId id, const QVariant& result)
{
    // Looked for again after each close: an opener answered may navigate.
    auto open = [&] {
        return std::any_of(_stack.begin(), _stack.end(), [&](const auto& e) { return e->id == id; });
    };
    while (open()) {
        if (_stack.back()->id == id) {
            back(result);
            return true;
        }
        // Routes above the wanted one close with an empty result; only the wanted one gets
        // `result`.
        back();
    }
    return false;
}

ServiceRegistry::RouteId Router::topRouteId() const
{
    return _stack.empty() ? ServiceRegistry::NoRoute : _stack.back()->id;
}

namespace {
template<typename E>
bool shows(const E& entry, const QObject* controller)
{
    return std::any_of(entry.controllers.begin(), entry.controllers.end(),
                       [&](const QPointer<QObject>& c) { return c && c.data() == controller; });
}
} // namespace

ServiceRegistry::RouteId Router::routeShowing(const QObject* controller) const
{
    if (!controller)
        return ServiceRegistry::NoRoute;
    // Searched from the top, so a controller shown by several routes gives the uppermost.
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        if (shows(**it, controller))
            return (*it)->id;
    }
    return ServiceRegistry::NoRoute;
}

// Closes from the top down. With A, B and C open and the controller shown by B alone, nothing
// closes without `andAbove`; with it, C closes with an empty result and B with `result`. The
// answer tells whether a page showing the controller was closed.
bool Router::closePagesOf(const QObject* controller, const QVariant& result, bool andAbove)
{
    bool closed = false;
    // Looked at again after each close: an opener answered may navigate.
    while (routeShowing(controller) != ServiceRegistry::NoRoute) {
        if (shows(*_stack.back(), controller)) {
            back(result);
            closed = true;
        } else if (andAbove) {
            back();
        } else {
            break;
        }
    }
    return closed;
}

QString Router::pathOf(ServiceRegistry::RouteId id) const
{
    for (const auto& e : _stack) {
        if (e->id == id)
            return e->context.path;
    }
    return {};
}

bool Router::offAll(const QString& path, const QVariant& argument)
{
    if (!isKnown(path))
        return false;
    // The old routes close first, so that the new binding's registrations
    // replace theirs and the old instances are gone before the new page
    // looks its controllers up.
    std::vector<std::unique_ptr<Entry>> old;
    old.swap(_stack);
    for (auto& e : old)
        _registry.markClosing(e->id);
    // The registry lets the old instances go here, but the entries in `old` still hold them,
    // because the old pages are on screen until the view replaces them.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        release(**it);
    bool ok = false;
    const auto [page, transition] = place(open(path, argument, &ok));
    if (page)
        emit replaceAllRequested(page, transition);
    emit stackChanged();
    // Top first, and only after the view was asked to replace the pages. Their openers get an
    // empty answer.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        close(std::move(*it), QVariant());
    return true;
}

bool Router::offNamed(const QString& path, const QVariant& argument)
{
    if (!isKnown(path))
        return false;
    if (_stack.empty())
        return push(path, argument);
    // Unlike in offAll(), the old route is released only after the new one is open, in close()
    // below.
    auto old = std::move(_stack.back());
    _stack.pop_back();
    _registry.markClosing(old->id);
    bool ok = false;
    const auto [page, transition] = place(open(path, argument, &ok));
    if (page)
        emit replaceTopRequested(page, transition);
    emit stackChanged();
    close(std::move(old), QVariant());
    return true;
}

QString Router::currentRoute() const
{
    return _stack.empty() ? QString() : _stack.back()->context.path;
}

QStringList Router::stackNames() const
{
    QStringList names;
    for (const auto& e : _stack)
        names << e->context.path;
    return names;
}

const RouteContext* Router::currentContext() const
{
    // A route being opened goes before the one on top, so a binding that asks for arguments() gets
    // those of its own route.
    if (_opening)
        return _opening;
    return _stack.empty() ? nullptr : &_stack.back()->context;
}

QVariant Router::arguments() const
{
    const RouteContext* ctx = currentContext();
    return ctx ? ctx->argument : QVariant();
}

QVariantMap Router::parameters() const
{
    const RouteContext* ctx = currentContext();
    return ctx ? ctx->params : QVariantMap();
}

QQuickItem* Router::currentPage() const
{
    return _stack.empty() ? nullptr : _stack.back()->page.data();
}

void Router::releasePage(QQuickItem* page, std::vector<std::shared_ptr<void>> keep)
{
    // Deleted once the stack view has finished animating it out; the route's
    // controllers go only after the page, which may still read them.
    _retired.push_back({page, std::make_shared<std::vector<std::shared_ptr<void>>>(std::move(keep))});
    // With no transition to wait for, the page goes now; otherwise setTransitionRunning(false)
    // sends it off later.
    if (!_window || !_transitionRunning)
        deleteRetiredPages();
}

void Router::setTransitionRunning(bool running)
{
    _transitionRunning = running;
    if (!running)
        deleteRetiredPages();
}

void Router::deleteRetiredPages()
{
    auto retired = std::move(_retired);
    _retired.clear();
    for (auto& r : retired) {
        if (!r.page)
            continue;
        // QObject emits destroyed from its base destructor, after the page's own destructors have
        // run, so the controllers kept here outlive the whole page.
        connect(r.page, &QObject::destroyed, this, [keep = r.keep]() { keep->clear(); });
        r.page->setParentItem(nullptr);
        r.page->deleteLater();
    }
}

void Router::scheduleReady(QObject* created)
{
    auto* controller = qobject_cast<Controller*>(created);
    if (!controller)
        return;
    // A controller belongs to the route on top when it is built.
    controller->setOwnerRoute(_registry.topRoute());
    // Marked ready later, not while it is being built. Controllers built before the batch fires
    // join it, since `_readyScheduled` allows one wait at a time.
    _awaitingReady.emplace_back(created);
    if (!_readyScheduled)
        armReady();
}

void Router::armReady()
{
    _readyScheduled = true;
    auto fire = [this]() {
        // The flag is cleared and the list taken out before markReady() runs: a controller created
        // in there starts a batch of its own instead of changing the list being walked.
        _readyScheduled = false;
        auto pending = std::move(_awaitingReady);
        _awaitingReady.clear();
        for (auto& obj : pending) {
            if (auto* c = qobject_cast<Controller*>(obj.data()))
                c->markReady();
        }
    };
    if (_window && _window->isVisible()) {
        // After the next frame has been presented.
        auto conn = std::make_shared<QMetaObject::Connection>();
        *conn = connect(_window, &QQuickWindow::frameSwapped, this, [conn, fire]() {
            // The render thread may emit frameSwapped, and the queued connection brings the call
            // over to the router's thread. Disconnecting here makes it serve one batch.
            QObject::disconnect(*conn);
            QTimer::singleShot(0, fire);
        }, Qt::QueuedConnection);
        // An idle window draws no frame by itself, and without one the controllers would never
        // become ready.
        _window->update();
    } else {
        // A missing or hidden window presents no frame to wait for, so the next turn of the event
        // loop does.
        QTimer::singleShot(0, this, fire);
    }
}

void Router::reset()
{
    auto old = std::move(_stack);
    _stack.clear();
    for (auto& e : old)
        _registry.markClosing(e->id);
    // Closes top first with empty answers and sends the view no pop requests; only stackChanged
    // follows, at the end.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        close(std::move(*it), QVariant());
    // Retired pages go even if a transition is still marked as running.
    deleteRetiredPages();
    _registry.setTopRoute(ServiceRegistry::NoRoute);
    emit stackChanged();
}

} // namespace nestvale
