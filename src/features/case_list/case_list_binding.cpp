/*
 * Defers building the case list controller to a factory that looks up its repository, content
 * state, clock and object-store base in the same registry, so these must be findable when the
 * factory runs, not at registration.
 */
#include "case_list_binding.h"

#include "config/app_config.h"
#include "features/case_list/case_list_controller.h"
#include "features/content/content_state.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"

namespace nestvale {

void CaseListBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<CaseListController>([&registry] {
        return std::make_unique<CaseListController>(*registry.find<ContentRepository>(),
                                                    *registry.find<ContentState>(), Clock::of(registry),
                                                    registry.find<AppConfig>()->ossBaseUrl());
    });
}

} // namespace nestvale
