#pragma once

#include "features/tenant_search/tenant_list_core.h"
#include "platform/controller/controller.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class TenantRepository;

/// "/tenant-search": organisations by kind and keyword; a row opens the
/// organisation's profile, its "加入" button the join sheet.
class TenantSearchController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// The tabs, the keyword and the rows.
    Q_PROPERTY(nestvale::TenantListCore* core READ core CONSTANT)

public:
    /// `argument`: none, or a map with "keyword" and "adCodeContains" (texts).
    TenantSearchController(TenantRepository& tenants, AuthService& session, const QVariant& argument,
                           QObject* parent = nullptr);

    TenantListCore* core() const { return _core; }

    /// Opens the listed organisation's profile; a signed-in member also keeps
    /// it among the local accounts.
    Q_INVOKABLE void navigateToTenantProfile(const QString& tenantId);
    /// The join sheet of a listed organisation; the chosen identity is sent.
    Q_INVOKABLE void showJoinSheet(const QString& tenantId);
    /// `applyIdType`: "STAFF", "VOLUNTEER" or "MEMBER".
    void applyToJoin(const Tenant& tenant, const QString& applyIdType);


protected:
    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<> addIfMember(Live live, Tenant tenant);
    QCoro::Task<> join(Live live, Tenant tenant);

    TenantRepository& _tenants;
    AuthService& _session;
    QString _keyword;
    QString _adCodeContains;
    TenantListCore* _core;
};

} // namespace nestvale
