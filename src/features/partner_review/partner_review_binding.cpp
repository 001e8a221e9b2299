/*
 * Registers what the review pages need as lazy factories in the service registry, each controller
 * being built from a repository and the session found there. The detail page also takes its
 * application id and type from the route argument, while the hub registers nothing.
 */
#include "partner_review_binding.h"

#include "config/app_config.h"
#include "features/partner_review/partner_application_detail_controller.h"
#include "features/partner_review/platform_regional_partner_controller.h"
#include "platform/http/api_client.h"
#include "repositories/partner_repository.h"
#include "services/auth_service.h"

namespace nestvale {

void PlatformPartnerHubBinding::dependencies(ServiceRegistry&, const RouteContext&) {}

void PlatformRegionalPartnerBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<PlatformRegionalPartnerController>([&registry] {
        return std::make_unique<PlatformRegionalPartnerController>(*registry.find<PartnerRepository>(),
                                                                   *registry.find<AuthService>());
    });
}

void PartnerApplicationDetailBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    const QVariantMap argument = route.argument.toMap();
    bool numeric = false;
    // A missing or non-numeric id clears the flag and becomes nullopt. Without the flag it would
    // read as 0 and pass for a real id.
    const qint64 id = argument.value(QStringLiteral("id")).toLongLong(&numeric);
    const std::optional<qint64> applicationId = numeric ? std::optional<qint64>(id) : std::nullopt;
    const QString type = argument.value(QStringLiteral("type")).toString();
    // Opened by its route alone there is no list beneath to have registered
    // the repository; over a list this keeps the list's one.
    registry.lazyPut<PartnerRepository>(
        [&registry] { return std::make_unique<PartnerRepository>(*registry.find<ApiClient>()); });
    // The id and type are captured by value, since these locals are gone once this function
    // returns; the registry is held by reference and must outlive the factory.
    registry.lazyPut<PartnerApplicationDetailController>([&registry, applicationId, type] {
        return std::make_unique<PartnerApplicationDetailController>(
            *registry.find<PartnerRepository>(), *registry.find<AuthService>(), applicationId, type,
            registry.find<AppConfig>()->ossBaseUrl());
    });
}

} // namespace nestvale
