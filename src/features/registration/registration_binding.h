#pragma once

#include "platform/navigation/route_definition.h"

namespace nestvale {

/// The binding of "/group-account-register": registers
/// GroupAccountRegisterController lazily.
struct GroupAccountRegisterBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// The binding of "/business-account-register": registers
/// BusinessTenantRegisterController lazily.
struct BusinessTenantRegisterBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

/// The binding of "/organization-register": registers
/// OrganizationRegisterController lazily.
struct OrganizationRegisterBinding
{
    static void dependencies(ServiceRegistry& registry, const RouteContext& route);
};

} // namespace nestvale
