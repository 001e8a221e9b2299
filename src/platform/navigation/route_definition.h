#pragma once

#include "platform/registry/service_registry.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace nestvale {

/// How a page comes in. The values are shared with the QML stack view.
enum class Transition { Default = 0, RightToLeft = 1, Fade = 2 };

/// What a page gets to know about how it was opened.
struct RouteContext
{
    QString path;       ///< the name as opened, e.g. "/partner/application/12"
    QString pattern;    ///< the definition's name, e.g. "/partner/application/:id"
    QVariant argument;  ///< the route argument (record, map or identifier)
    QVariantMap params; ///< path parameters by name
};

/// A binding registers the page's controllers and repositories (lazily)
/// before the page is built.
using RouteBinding = std::function<void(ServiceRegistry&, const RouteContext&)>;

/// Looks up what the page needs and answers its initial properties
/// (the page's `required property` values). May throw RegistryLookupError.
using PageProperties = std::function<QVariantMap(ServiceRegistry&, const RouteContext&)>;

/// One entry of the route table.
struct RouteDefinition
{
    QString name;
    QUrl page; ///< the page's QML file
    std::vector<RouteBinding> bindings;
    Transition transition = Transition::Default;
    PageProperties properties;
};

/// Matches a path against a route name with ":param" segments; answers the
/// parameters on a match.
std::optional<QVariantMap> matchRoute(const QString& pattern, const QString& path);

} // namespace nestvale
