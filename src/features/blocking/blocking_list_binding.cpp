/*
 * Registers a factory that builds the block list controller from UserRepository and the object
 * store address, which is read from AppConfig only when the factory runs.
 */
#include "blocking_list_binding.h"

#include "config/app_config.h"
#include "features/blocking/blocking_list_controller.h"
#include "repositories/user_repository.h"

namespace nestvale {

void BlockingListBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<BlockingListController>([&registry] {
        return std::make_unique<BlockingListController>(*registry.find<UserRepository>(),
                                                        registry.find<AppConfig>()->ossBaseUrl());
    });
}

} // namespace nestvale
