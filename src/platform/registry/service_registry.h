#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace nestvale {

/// Raised when a type is looked up that nobody registered. Pages turn it into
/// a visible error view; it never aborts the app.
class RegistryLookupError : public std::runtime_error
{
public:
    explicit RegistryLookupError(const QString& typeName);
    QString typeName() const { return _typeName; }

private:
    QString _typeName;
};

/// Anything the registry should tell before it drops an instance (controllers
/// cancel their timers, requests and subscriptions here).
class Disposable
{
public:
    virtual ~Disposable() = default;
    /// Called once, right after the instance was created by a lazy factory.
    virtual void registryInit() {}
    /// Called once, before the instance is released.
    virtual void registryDispose() {}
};

/// One instance per C++ type, looked up by type.
///
/// Registrations are permanent (kept for the run), lazy (built at the first
/// lookup, owned by the route on top at that moment and disposed with it) or
/// lazy and re-creatable (the factory stays after disposal and runs again at
/// the next lookup). Registering a type that is already registered does
/// nothing, unless the route that owns the registration is closing: then the
/// new registration replaces it.
class ServiceRegistry
{
public:
    using RouteId = int;
    static constexpr RouteId NoRoute = 0;

    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    /// The registry the app runs on.
    static ServiceRegistry& instance();

    // --- registration ---------------------------------------------------

    /// Registers an instance that lives for the whole run. Returns the
    /// instance in use (the existing one when the type was registered already).
    template<typename T>
    T* putPermanent(std::unique_ptr<T> instance)
    {
        const auto key = std::type_index(typeid(T));
        if (!acceptsNew(key))
            return static_cast<T*>(_entries.at(key).instance.get());
        Entry entry;
        entry.typeName = typeName<T>();
        entry.permanent = true;
        entry.dispose = [](void* p) { disposeIfDisposable<T>(static_cast<T*>(p)); };
        entry.instance = makeHolder(std::move(instance));
        entry.createdSeq = ++_seq;
        T* raw = static_cast<T*>(entry.instance.get());
        replace(key, std::move(entry));
        return raw;
    }

    /// Registers a factory that runs at the first lookup. With `recreatable`,
    /// the factory stays after the instance was disposed and runs again.
    template<typename T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory, bool recreatable = false)
    {
        const auto key = std::type_index(typeid(T));
        if (!acceptsNew(key))
            return;
        Entry entry;
        entry.typeName = typeName<T>();
        entry.recreatable = recreatable;
        entry.registeredBy = _bindingRoute;
        entry.factory = [f = std::move(factory)]() -> std::shared_ptr<void> { return makeHolder(f()); };
        entry.init = [](void* p) { initIfDisposable<T>(static_cast<T*>(p)); };
        entry.dispose = [](void* p) { disposeIfDisposable<T>(static_cast<T*>(p)); };
        entry.asObject = &asQObject<T>;
        replace(key, std::move(entry));
    }

    /// Awaits an asynchronous factory and registers its result permanently.
    template<typename T>
    QCoro::Task<T*> putAsync(std::function<QCoro::Task<std::unique_ptr<T>>()> factory)
    {
        auto instance = co_await factory();
        co_return putPermanent<T>(std::move(instance));
    }

    /// Keeps a value of T under a tag, apart from T's own registration; a
    /// value already under that tag is replaced. It stays until
    /// removeTagged() or clear().
    template<typename T>
    void putTagged(const QString& tag, T value)
    {
        _tagged[{std::type_index(typeid(T)), tag}] = std::make_shared<T>(std::move(value));
    }

    /// The value of T under the tag; null when there is none.
    template<typename T>
    const T* findTagged(const QString& tag) const
    {
        const auto it = _tagged.find({std::type_index(typeid(T)), tag});
        return it == _tagged.end() ? nullptr : static_cast<const T*>(it->second.get());
    }

    template<typename T>
    void removeTagged(const QString& tag)
    {
        _tagged.erase({std::type_index(typeid(T)), tag});
    }

    // --- lookup -----------------------------------------------------------

    /// The instance of T; builds it when a lazy registration has none yet.
    /// Throws RegistryLookupError when T is not registered.
    template<typename T>
    T* find()
    {
        return static_cast<T*>(findRaw(std::type_index(typeid(T)), typeName<T>()));
    }

    /// The instance of T, or null when T is not registered (never builds one
    /// for an unregistered type, but does build a lazy one).
    template<typename T>
    T* tryFind()
    {
        if (!isRegistered<T>())
            return nullptr;
        return find<T>();
    }

    template<typename T>
    bool isRegistered() const
    {
        return _entries.count(std::type_index(typeid(T))) > 0;
    }

    /// Whether T has a live instance (as opposed to a factory waiting).
    template<typename T>
    bool hasInstance() const
    {
        auto it = _entries.find(std::type_index(typeid(T)));
        return it != _entries.end() && it->second.instance != nullptr;
    }

    /// Drops T's registration and disposes its instance. Permanent ones too:
    /// tests use it to start from a clean slate.
    template<typename T>
    void remove()
    {
        removeKey(std::type_index(typeid(T)));
    }

    /// A readable name of T ("nestvale::SplashController").
    template<typename T>
    static QString typeName()
    {
        return demangle(typeid(T).name());
    }
    static QString demangle(const char* mangled);

    // --- route ownership (called by the router) ------------------------------

    /// The route on top of the stack; lazy instances built now belong to it.
    void setTopRoute(RouteId route) { _topRoute = route; }
    RouteId topRoute() const { return _topRoute; }

    /// While a route's bindings run, their registrations are tagged with it.
    void beginBinding(RouteId route) { _bindingRoute = route; }
    void endBinding() { _bindingRoute = NoRoute; }

    /// Marks a route as closing: its registrations may be replaced by the
    /// bindings of a route that opens meanwhile.
    void markClosing(RouteId route);

    /// Disposes every instance that belongs to the route (onClose runs now),
    /// drops the route's non-re-creatable registrations and keeps
    /// re-creatable factories. The disposed objects themselves are handed
    /// back: the caller releases them once nothing shows them any more (the
    /// router keeps them until the route's page is gone, so a page that is
    /// still animating out never reads a deleted controller).
    std::vector<std::shared_ptr<void>> routeRemoved(RouteId route);

    /// A live instance and the type it was registered as.
    struct OwnedInstance
    {
        QString typeName;
        QObject* object = nullptr; ///< null for a type that is not a QObject
    };
    /// The live lazy instances that belong to a route, oldest first (the
    /// route-table test checks what each page builds and disposes).
    std::vector<OwnedInstance> instancesOwnedBy(RouteId route) const;

    /// Hook that runs once after an instance is created by a factory (the
    /// router uses it to schedule the controller's ready call after a frame).
    void setCreatedHook(std::function<void(QObject*)> hook) { _createdHook = std::move(hook); }

    /// Disposes everything, permanent instances included, in reverse order
    /// of creation.
    void clear();

private:
    struct Entry
    {
        QString typeName;
        bool permanent = false;
        bool recreatable = false;
        RouteId registeredBy = NoRoute; ///< route whose binding registered it
        RouteId owner = NoRoute;        ///< route the live instance belongs to
        std::function<std::shared_ptr<void>()> factory;
        std::function<void(void*)> init;
        std::function<void(void*)> dispose;
        QObject* (*asObject)(void*) = nullptr;
        std::shared_ptr<void> instance;
        quint64 createdSeq = 0;
    };

    template<typename T>
    static std::shared_ptr<void> makeHolder(std::unique_ptr<T> p)
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            // Deferred delete: a disposal can happen inside one of the
            // object's own slots or coroutine continuations.
            return std::shared_ptr<void>(p.release(), [](void* q) { static_cast<T*>(q)->deleteLater(); });
        } else {
            return std::shared_ptr<void>(p.release(), [](void* q) { delete static_cast<T*>(q); });
        }
    }
    template<typename T>
    static void initIfDisposable(T* p)
    {
        if constexpr (std::is_base_of_v<Disposable, T>)
            static_cast<Disposable*>(p)->registryInit();
    }
    template<typename T>
    static void disposeIfDisposable(T* p)
    {
        if constexpr (std::is_base_of_v<Disposable, T>)
            static_cast<Disposable*>(p)->registryDispose();
    }
    template<typename T>
    static QObject* asQObject(void* p)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return static_cast<T*>(p);
        else
            return nullptr;
    }

    bool acceptsNew(std::type_index key);
    void replace(std::type_index key, Entry entry);
    void* findRaw(std::type_index key, const QString& typeName);
    std::shared_ptr<void> disposeInstance(Entry& entry);
    std::shared_ptr<void> removeKey(std::type_index key);
    bool isClosing(RouteId route) const;

    std::unordered_map<std::type_index, Entry> _entries;
    std::map<std::pair<std::type_index, QString>, std::shared_ptr<void>> _tagged;
    std::vector<RouteId> _closing;
    RouteId _topRoute = NoRoute;
    RouteId _bindingRoute = NoRoute;
    quint64 _seq = 0;
    std::function<void(QObject*)> _createdHook;
};

/// Short forms for the app's registry.
template<typename T>
T* find()
{
    return ServiceRegistry::instance().find<T>();
}

} // namespace nestvale
