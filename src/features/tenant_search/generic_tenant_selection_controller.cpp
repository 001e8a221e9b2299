#include "generic_tenant_selection_controller.h"

#include "platform/navigation/route_argument.h"

namespace nestvale {

namespace {

TenantListCore::Options pickerOptions()
{
    TenantListCore::Options options;
    // The kind codes are subtypes: an organisation's type is "PUBLIC" or
    // "COMMUNITY", so a type filter of "GROUP" would match nothing.
    options.filter = TenantListCore::KindFilter::Subtype;
    return options;
}

} // namespace

GenericTenantSelectionController::GenericTenantSelectionController(TenantRepository& tenants, QObject* parent)
    : Controller(parent), _core(new TenantListCore(tenants, pickerOptions(), this))
{
}

void GenericTenantSelectionController::onInit()
{
    _core->reload();
}

void GenericTenantSelectionController::onClose()
{
    _core->stop();
}

void GenericTenantSelectionController::select(const QString& tenantId)
{
    const std::optional<qint64> id = routeargument::idFromQml(tenantId);
    if (const Tenant* tenant = id ? _core->find(*id) : nullptr) closeOwnRoute(QVariant::fromValue(*tenant));
}

} // namespace nestvale
