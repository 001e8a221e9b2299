/*
 * Registers the factory that builds the controller from the content repository, content state,
 * clock and object-store address. These are looked up when the factory runs, and each result is
 * dereferenced, so the services must be available by then.
 */
#include "my_help_requests_binding.h"

#include "config/app_config.h"
#include "features/content/content_state.h"
#include "features/my_help_requests/my_help_requests_controller.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"

namespace nestvale {

void MyHelpRequestsBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<MyHelpRequestsController>([&registry] {
        return std::make_unique<MyHelpRequestsController>(*registry.find<ContentRepository>(),
                                                          *registry.find<ContentState>(), Clock::of(registry),
                                                          registry.find<AppConfig>()->ossBaseUrl());
    });
}

} // namespace nestvale
