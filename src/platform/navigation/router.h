#pragma once

#include "platform/async/pending_answer.h"
#include "platform/navigation/route_definition.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QQmlComponent;
class QQuickWindow;

namespace nestvale {

/// The navigation stack: named routes, bindings run before a page is built,
/// a transition per route, route arguments and awaitable results.
///
/// The stack view in QML only shows what this class decides: it follows the
/// push/pop/replace signals and reports when a transition has finished.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled WRITE setAnimationsEnabled NOTIFY
                   animationsEnabledChanged)

public:
    /// The app's router (owned by C++; QML reaches it as the singleton).
    static Router& instance();
    static Router* create(QQmlEngine*, QJSEngine*);

    explicit Router(ServiceRegistry& registry, QObject* parent = nullptr);
    ~Router() override;

    void setRoutes(std::vector<RouteDefinition> routes);
    const std::vector<RouteDefinition>& routes() const { return _routes; }
    /// The engine that builds pages. Without one, routes carry no page
    /// (enough for the navigation logic on its own).
    void setEngine(QQmlEngine* engine);
    /// The window whose frames decide when a controller is ready.
    void setWindow(QQuickWindow* window);

    /// Opens a route and waits for its result (null when it closed without one,
    /// or at once when the name is unknown).
    QCoro::Task<QVariant> toNamed(QString path, QVariant argument = {});
    /// Whether a route of that name is registered (no warning when it is not):
    /// an entry whose page is not built yet stays hidden instead of opening nothing.
    Q_INVOKABLE bool has(const QString& path) const;
    /// Opens a route without waiting. Answers false for an unknown name.
    Q_INVOKABLE bool push(const QString& path, const QVariant& argument = {});
    /// Closes the top route and hands `result` to its opener.
    Q_INVOKABLE void back(const QVariant& result = {});
    /// Closes the route `id` with `result` only while it is the top route;
    /// answers whether it did. A page that closes itself after an await or a
    /// timer goes through this, so it never closes a page the user opened since.
    bool closeRoute(ServiceRegistry::RouteId id, const QVariant& result = {});
    /// Closes the route `id` with `result` wherever it stands, after closing
    /// every route above it without a result, top first; answers whether it
    /// was open. For a page whose work has ended it for good (a creation that
    /// went through), so that no picker it opened brings it back.
    bool closeRouteAndAbove(ServiceRegistry::RouteId id, const QVariant& result = {});
    /// The id of the top route (NoRoute when the stack is empty).
    ServiceRegistry::RouteId topRouteId() const;
    /// The topmost open route whose page was handed `controller` among its
    /// properties (NoRoute when no open page was).
    ServiceRegistry::RouteId routeShowing(const QObject* controller) const;
    /// Closes with `result` the routes whose pages show `controller`: the top
    /// route when it shows it, then each further one below that shows it too
    /// (the same page opened twice shares its controller). With `andAbove`,
    /// the routes standing above them go too, without a result. Answers
    /// whether any closed.
    bool closePagesOf(const QObject* controller, const QVariant& result, bool andAbove = false);
    /// The path route `id` was opened with; empty when it is not open.
    QString pathOf(ServiceRegistry::RouteId id) const;
    /// Replaces the whole stack with one route.
    Q_INVOKABLE bool offAll(const QString& path, const QVariant& argument = {});
    /// Replaces the top route.
    Q_INVOKABLE bool offNamed(const QString& path, const QVariant& argument = {});

    QString currentRoute() const;
    int depth() const { return int(_stack.size()); }
    /// Names of the routes on the stack, bottom first.
    QStringList stackNames() const;
    /// The context of the route being opened, or of the top route.
    const RouteContext* currentContext() const;
    /// Short forms for controllers: the current route's argument and path parameters.
    QVariant arguments() const;
    QVariantMap parameters() const;
    /// The page item of the top route (null without an engine).
    QQuickItem* currentPage() const;

    bool animationsEnabled() const { return _animationsEnabled; }
    void setAnimationsEnabled(bool enabled);

    /// The QML stack view reports whether a transition is running; pages
    /// that left are deleted once none is.
    Q_INVOKABLE void setTransitionRunning(bool running);

    /// Drops every route and its instances (tests, shutdown).
    void reset();

signals:
    void pushRequested(QQuickItem* page, int transition);
    void popRequested(int transition);
    void replaceTopRequested(QQuickItem* page, int transition);
    void replaceAllRequested(QQuickItem* page, int transition);
    void stackChanged();
    void animationsEnabledChanged();
    /// A page could not be built; `message` is what the error view shows.
    void pageFailed(const QString& route, const QString& message);

private:
    struct Entry
    {
        ServiceRegistry::RouteId id = 0;
        RouteContext context;
        const RouteDefinition* definition = nullptr;
        QPointer<QQuickItem> page;
        /// The controllers handed to the page: it is their own route.
        std::vector<QPointer<QObject>> controllers;
        std::shared_ptr<PendingAnswer> result;
        /// The route's disposed instances, kept until its page is gone.
        std::vector<std::shared_ptr<void>> released;
    };
    struct Retired
    {
        QPointer<QQuickItem> page;
        std::shared_ptr<std::vector<std::shared_ptr<void>>> keep;
    };
    void release(Entry& entry);

    const RouteDefinition* findDefinition(const QString& path, QVariantMap* params) const;
    bool isKnown(const QString& path) const;
    std::unique_ptr<Entry> open(const QString& path, const QVariant& argument, bool* ok);
    /// Puts an opened route on top; answers its page and transition for the view.
    std::pair<QQuickItem*, int> place(std::unique_ptr<Entry> entry);
    QQuickItem* buildPage(Entry& entry);
    QQuickItem* buildErrorPage(const QString& message);
    void close(std::unique_ptr<Entry> entry, const QVariant& result);
    void scheduleReady(QObject* created);
    /// Calls the waiting controllers' ready after the window's next frame.
    void armReady();
    void releasePage(QQuickItem* page, std::vector<std::shared_ptr<void>> keep);
    void deleteRetiredPages();
    QQmlComponent* component(const QUrl& url);

    ServiceRegistry& _registry;
    std::vector<RouteDefinition> _routes;
    std::vector<std::unique_ptr<Entry>> _stack;
    const RouteContext* _opening = nullptr;
    ServiceRegistry::RouteId _nextId = 1;
    QPointer<QQmlEngine> _engine;
    QPointer<QQuickWindow> _window;
    std::map<QUrl, QQmlComponent*> _components;
    std::vector<Retired> _retired;
    bool _transitionRunning = false;
    std::vector<QPointer<QObject>> _awaitingReady;
    bool _readyScheduled = false;
    bool _animationsEnabled = true;
};

} // namespace nestvale
