#include "generic_tenant_selection_controller.h"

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
    if (const Tenant* tenant = _core->find(tenantId.toLongLong())) closeOwnRoute(QVariant::fromValue(*tenant));
}

} // namespace nestvale
