/*
 * Registers the factory for the custom navigation page's controller, handing it the database, the
 * category repository and the session by reference.
 */
#include "custom_navigation_binding.h"

#include "features/custom_navigation/custom_navigation_controller.h"
#include "repositories/custom_content_category_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

void CustomNavigationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    // The factory dereferences all three lookups, so each service must be registered before the
    // controller is built.
    registry.lazyPut<CustomNavigationController>([&registry] {
        return std::make_unique<CustomNavigationController>(*registry.find<AppDatabase>(),
                                                            *registry.find<CustomContentCategoryRepository>(),
                                                            *registry.find<AuthService>());
    });
}

} // namespace nestvale
