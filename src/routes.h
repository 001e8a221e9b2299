#pragma once

#include "platform/navigation/route_definition.h"
#include "route_names.h"

#include <vector>

namespace nestvale {

/// The named routes of the app.
struct AppRoutes
{
    /// The route table, built once at its first use.
    static const std::vector<RouteDefinition>& routes();

    /// The address of a page's QML file, from its path under src/.
    static QUrl page(const char* relativePath);
};

/// Page properties that hand the page its controller of type T as
/// `controller`.
template<typename T>
PageProperties controllerProperty()
{
    return [](ServiceRegistry& registry, const RouteContext&) {
        return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject*>(registry.find<T>()))}};
    };
}

/// A table entry whose page gets its controller of type C as `controller`.
template<typename C>
RouteDefinition pageRoute(QString name, const char* page, std::vector<RouteBinding> bindings,
                          Transition transition = Transition::Default)
{
    return {std::move(name), AppRoutes::page(page), std::move(bindings), transition, controllerProperty<C>()};
}

} // namespace nestvale
