/*
 * Checks the route's argument before registering anything, then captures the id and the type by
 * value, because the factory runs after this call has returned. Both repositories must be findable
 * by the time it runs.
 */
#include "supplementary_materials_binding.h"

#include "features/partner/supplementary_materials_controller.h"
#include "platform/feedback/feedback.h"
#include "repositories/file_repository.h"
#include "repositories/partner_repository.h"

namespace nestvale {

void SupplementaryMaterialsBinding::dependencies(ServiceRegistry& registry, const RouteContext& route)
{
    const QVariantMap argument = route.argument.toMap();
    bool ok = false;
    const qint64 id = argument.value(QStringLiteral("id")).toLongLong(&ok);
    // An id of 42 or the text "42" passes; "4x" or a missing key ends here.
    if (!argument.contains(QStringLiteral("id")) || !ok) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无效的申请ID"));
        return;
    }
    const QString type = argument.value(QStringLiteral("type")).toString();
    registry.lazyPut<SupplementaryMaterialsController>([&registry, id, type] {
        return std::make_unique<SupplementaryMaterialsController>(*registry.find<PartnerRepository>(),
                                                                  *registry.find<FileRepository>(), id, type);
    });
}

} // namespace nestvale
