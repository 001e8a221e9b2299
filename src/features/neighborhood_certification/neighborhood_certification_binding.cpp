/*
 * Registers the factories of two controllers, one for the page where a user applies for
 * certification and one for the page where an organisation decides. Both need the user repository;
 * the approval side also takes the auth service, from which it learns whether an organisation
 * account is current. The services are looked up when a factory runs, so the registry captured by
 * reference must still exist then.
 */
#include "neighborhood_certification_binding.h"

#include "features/neighborhood_certification/neighborhood_certification_approval_controller.h"
#include "features/neighborhood_certification/neighborhood_certification_controller.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void NeighborhoodCertificationBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<NeighborhoodCertificationController>([&registry] {
        return std::make_unique<NeighborhoodCertificationController>(*registry.find<UserRepository>());
    });
}

void NeighborhoodCertificationApprovalBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<NeighborhoodCertificationApprovalController>([&registry] {
        return std::make_unique<NeighborhoodCertificationApprovalController>(*registry.find<UserRepository>(),
                                                                             *registry.find<AuthService>());
    });
}

} // namespace nestvale
