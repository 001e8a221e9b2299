/*
 * Keeps type-erased instances in one map keyed by C++ type, builds lazy ones at their first lookup
 * and disposes them with the route that owns them. findRaw() stamps each built instance with the
 * top route and a rising sequence number, and routeRemoved() and clear() sort by that number to
 * dispose newer instances first. Disposing and freeing are separate steps: disposeInstance() runs
 * the dispose hook and returns the holder, and the object is freed when the last holder goes.
 * Factories and hooks may call back into the registry, so keys are collected first and looked up
 * again before use.
 */
#include "service_registry.h"

#include "utils/logger.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace nestvale {

RegistryLookupError::RegistryLookupError(const QString& typeName)
    : std::runtime_error(("\"" + typeName + "\" not found. You need to register it first.").toStdString())
    , _typeName(typeName)
{
}

QString ServiceRegistry::demangle(const char* mangled)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : mangled);
    // The demangler allocates its buffer with malloc, hence free(); a null pointer after a failed
    // demangling is fine here.
    std::free(readable);
    return name;
}

ServiceRegistry::~ServiceRegistry()
{
    clear();
}

ServiceRegistry& ServiceRegistry::instance()
{
    // Built at the first call and destroyed after main() returns, so dispose hooks of whatever is
    // still registered run that late unless clear() was called before.
    static ServiceRegistry registry;
    return registry;
}

bool ServiceRegistry::isClosing(RouteId route) const
{
    return route != NoRoute && std::find(_closing.begin(), _closing.end(), route) != _closing.end();
}

bool ServiceRegistry::acceptsNew(std::type_index key)
{
    auto it = _entries.find(key);
    if (it == _entries.end())
        return true;
    const Entry& e = it->second;
    // A registration that belongs to a closing route gives way to the binding
    // of the route that replaces it; anything else stays as it is.
    const RouteId owner = e.owner != NoRoute ? e.owner : e.registeredBy;
    // The owner of a live instance outranks the route that registered it. A type registered by
    // route 3 but built while route 5 was on top is replaceable only while 5 is closing, not 3.
    return !e.permanent && isClosing(owner);
}

void ServiceRegistry::replace(std::type_index key, Entry entry)
{
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        // The returned holder is dropped at once, so the registry's hold on the old object ends
        // here, unlike in routeRemoved(), which hands it to the caller.
        disposeInstance(it->second);
        it->second = std::move(entry);
    } else {
        _entries.emplace(key, std::move(entry));
    }
}

void* ServiceRegistry::findRaw(std::type_index key, const QString& typeName)
{
    auto it = _entries.find(key);
    if (it == _entries.end())
        throw RegistryLookupError(typeName);
    Entry& e = it->second;
    if (!e.instance) {
        auto made = e.factory();
        // The factory may have looked up (and so inserted) other types: the
        // iterator is no longer safe to use.
        Entry& entry = _entries.at(key);
        // The instance from the inner lookup wins; the one in `made` is released without its init
        // or dispose hook having run.
        if (entry.instance) // built meanwhile through a re-entrant lookup
            return entry.instance.get();
        // Stored before the init hook runs, so a lookup of the same type from inside that hook
        // returns this object instead of running the factory again.
        entry.instance = std::move(made);
        entry.createdSeq = ++_seq;
        entry.owner = _topRoute;
        void* raw = entry.instance.get();
        QObject* object = entry.asObject ? entry.asObject(raw) : nullptr;
        if (entry.init)
            entry.init(raw);
        if (object && _createdHook)
            _createdHook(object);
        return raw;
    }
    return e.instance.get();
}

std::shared_ptr<void> ServiceRegistry::disposeInstance(Entry& entry)
{
    if (!entry.instance)
        return {};
    // Taken out before the hook runs, so a nested disposal of the same entry finds nothing and the
    // hook is not called twice.
    auto instance = std::move(entry.instance);
    entry.instance.reset();
    entry.owner = NoRoute;
    if (entry.dispose)
        entry.dispose(instance.get());
    return instance;
}

std::shared_ptr<void> ServiceRegistry::removeKey(std::type_index key)
{
    auto it = _entries.find(key);
    if (it == _entries.end())
        return {};
    Entry entry = std::move(it->second);
    // The entry leaves the map before its dispose hook runs: a lookup of this type from the hook
    // throws unless it was registered again.
    _entries.erase(it);
    return disposeInstance(entry);
}

void ServiceRegistry::markClosing(RouteId route)
{
    if (!isClosing(route))
        _closing.push_back(route);
}

std::vector<ServiceRegistry::OwnedInstance> ServiceRegistry::instancesOwnedBy(RouteId route) const
{
    std::vector<std::pair<quint64, OwnedInstance>> owned;
    for (const auto& [key, e] : _entries) {
        if (!e.permanent && e.instance && e.owner == route)
            owned.push_back({e.createdSeq, {e.typeName, e.asObject ? e.asObject(e.instance.get()) : nullptr}});
    }
    std::sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<OwnedInstance> result;
    for (auto& [seq, instance] : owned)
        result.push_back(std::move(instance));
    return result;
}

std::vector<std::shared_ptr<void>> ServiceRegistry::routeRemoved(RouteId route)
{
    std::vector<std::shared_ptr<void>> released;
    // Newest first, so a controller goes before the repository it uses.
    std::vector<std::pair<quint64, std::type_index>> owned;
    std::vector<std::type_index> registrationsOnly;
    for (auto& [key, e] : _entries) {
        if (e.permanent)
            continue;
        if (e.instance && e.owner == route)
            owned.emplace_back(e.createdSeq, key);
        else if (!e.instance && e.registeredBy == route)
            registrationsOnly.push_back(key);
    }
    std::sort(owned.begin(), owned.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [seq, key] : owned) {
        // Disposing a newer instance may have removed this key.
        auto it = _entries.find(key);
        if (it == _entries.end())
            continue;
        if (it->second.recreatable) {
            // If an earlier hook already disposed this instance, a null holder is added to the
            // result.
            released.push_back(disposeInstance(it->second));
            // Without a route, the waiting factory never counts as closing, so new registrations
            // of the type are ignored.
            it->second.registeredBy = NoRoute;
        } else {
            released.push_back(removeKey(key));
        }
    }
    for (auto key : registrationsOnly) {
        auto it = _entries.find(key);
        // Checked again because a hook in the loop above may have built the instance or registered
        // the type anew.
        if (it != _entries.end() && !it->second.instance && it->second.registeredBy == route) {
            if (it->second.recreatable)
                it->second.registeredBy = NoRoute;
            else
                _entries.erase(it);
        }
    }
    _closing.erase(std::remove(_closing.begin(), _closing.end(), route), _closing.end());
    return released;
}

void ServiceRegistry::clear()
{
    std::vector<std::pair<quint64, std::type_index>> all;
    for (auto& [key, e] : _entries)
        all.emplace_back(e.createdSeq, key);
    // Entries that were never built have number 0 and go last: 0, 9, 4 becomes 9, 4, 0.
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [seq, key] : all)
        removeKey(key);
    _entries.clear();
    _tagged.clear();
    _closing.clear();
    _topRoute = NoRoute;
    _bindingRoute = NoRoute;
}

} // namespace nestvale
