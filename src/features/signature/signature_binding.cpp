/*
 * Registers a factory for the signature page's controller that holds its own copy of the route's
 * argument, so it can run after this call returns.
 */
#include "signature_binding.h"

#include "features/signature/signature_controller.h"
#include "repositories/content_repository.h"

namespace nestvale {

void SignatureBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    registry.lazyPut<SignatureController>([&registry, argument = route.argument] {
        return std::make_unique<SignatureController>(*registry.find<ContentRepository>(), argument);
    });
}

} // namespace nestvale
