#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

struct PostFormServices;

/// The post form's services from the registry; the video tools are null
/// when no implementation is registered.
PostFormServices postFormServices(ServiceRegistry& registry);

/// "/create-post": registers its form's controller lazily.
struct CreatePostBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/case-publish": the post form's twin for an organisation's private cases.
struct CasePublishBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// "/create-help" and "/tenant-selection" share one HelpController, so the
/// provider picker works on the form's own instance.
struct HelpBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
