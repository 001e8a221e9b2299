#pragma once

#include "platform/navigation/route_definition.h"

#include <QString>

namespace nestvale {

/// The binding of "/terms": registers TermsController lazily, with the terms
/// text that ships with the app.
struct TermsBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);

    /// The terms text compiled into the resources. Throws when it is missing,
    /// which the router shows as an error page.
    static QString termsText();
};

} // namespace nestvale
