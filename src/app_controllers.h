#pragma once

#include "platform/registry/service_registry.h"

namespace nestvale {

/// The feature objects that live for the whole run. Start-up calls
/// each at its place in the order; it builds services only and does not
/// know the features' types.
struct AppControllers
{
    /// The block action of the user menus, over the registered UserRepository.
    static void putBlockController(ServiceRegistry& registry);
    /// The dashboard's state, following the session's account kind and the
    /// chat's unread total; after IMService.
    static void putDashboardController(ServiceRegistry& registry);
    /// What the user did to content items this run, shared by every content
    /// page; after the session.
    static void putContentState(ServiceRegistry& registry);
};

} // namespace nestvale
