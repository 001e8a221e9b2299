#pragma once

#include "features/tenant_search/tenant_list_core.h"
#include "platform/controller/controller.h"

#include <QtQml/qqmlregistration.h>

namespace nestvale {

class TenantRepository;

/// "/generic-tenant-selection": organisations by kind and keyword, as the
/// search lists them; a tapped row closes the page with that Tenant.
class GenericTenantSelectionController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(nestvale::TenantListCore* core READ core CONSTANT)

public:
    explicit GenericTenantSelectionController(TenantRepository& tenants, QObject* parent = nullptr);

    TenantListCore* core() const { return _core; }

    /// Closes the page with the listed organisation as its result.
    Q_INVOKABLE void select(const QString& tenantId);

protected:
    void onInit() override;
    void onClose() override;

private:
    TenantListCore* _core;
};

} // namespace nestvale
