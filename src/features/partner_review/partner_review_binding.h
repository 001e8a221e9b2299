#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The partner hub: two entry cards, nothing to register.
struct PlatformPartnerHubBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// The regional review list, over the partner binding's repository.
struct PlatformRegionalPartnerBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// One application's review page. The argument is a map with "id" (the
/// application id) and "type" ("INVESTMENT" or "REGIONAL").
struct PartnerApplicationDetailBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
