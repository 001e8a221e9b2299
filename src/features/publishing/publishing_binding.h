#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

struct PostFormServices;

/// The bindings of the publishing forms: "/create-post" and "/case-publish"
/// each register their form's controller lazily; "/create-help" and
/// "/tenant-selection" share one HelpController, so the provider picker
/// works on the form's own instance.
struct PublishingBinding
{
    static void createPost(ServiceRegistry& registry, const RouteContext& route);
    static void casePublish(ServiceRegistry& registry, const RouteContext& route);
    static void help(ServiceRegistry& registry, const RouteContext& route);

    /// The post form's services from the registry; the video tools are
    /// null when no implementation is registered.
    static PostFormServices postFormServices(ServiceRegistry& registry);
};

} // namespace nestvale
