#pragma once

#include "models/customer_service_agent_model.h"
#include "models/join_application_model.h"
#include "models/permission_model.h"
#include "models/position.h"
#include "platform/list/page.h"
#include "models/request/resource_put_request.h"
#include "models/role_model.h"
#include "models/tenant.h"
#include "models/tenant_page.h"
#include "models/tenant_staff.h"
#include "models/tenant_verification.h"
#include "platform/http/api_client.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nestvale {

class SessionReader;

/// Filters of the organisation search; each is sent only when not empty.
struct TenantSearchFilter
{
    /// For example "COMMUNITY" for the regional partner programme.
    std::optional<QString> type;
    /// One of the Tenant subtypes, per tab.
    std::optional<QString> subtype;
    /// A region code the organisations' `adCode` must contain.
    std::optional<QString> adCodeContains;
};

/// Registration of a group account.
struct CreateGroupTenantArgs
{
    QString adCode;
    std::optional<ResourcePutRequest> avatarResource;
    QString contactMobile;
    QString domain;
    /// The verification material's name.
    std::optional<QString> resourceCa;
    /// The kind of verification material, as the page names it.
    QString resourceType;
    QString summary;
    QString tenantName;
    QList<ResourcePutRequest> verificationResources;
};

/// Registration of an organisation account.
struct CreateOrganizationTenantArgs
{
    QString adCode;
    std::optional<ResourcePutRequest> avatarResource;
    QString contactMobile;
    QString domain;
    QString summary;
    QString tenantName;
    /// Left out of the body when empty.
    QList<ResourcePutRequest> verificationResources;
};

/// Registration of a business account; the region codes are those of the
/// chosen region (the empty text for a missing one).
struct CreateBusinessTenantArgs
{
    QString adCode;
    std::optional<ResourcePutRequest> avatarResource;
    QString businessLicenseNumber;
    QString city;
    QString contactMobile;
    QString continent;
    QString country;
    std::optional<QString> district;
    QString domain;
    QString enterpriseName;
    QString province;
    std::optional<QString> resourceCa;
    QString resourceType;
    QString summary;
    QString tenantName;
    QList<ResourcePutRequest> verificationResources;
};

/// The server's organisation area. Holds only the shared client (and, for
/// the customer-service request, a way to reach the session).
class TenantRepository
{
public:
    /// The session, or null before there is one. Looked up at each call
    /// because start-up builds this repository before the session.
    using SessionLookup = std::function<SessionReader*()>;

    explicit TenantRepository(ApiClient& api, SessionLookup session = {});

    /// One page (20 entries) of the organisation search.
    QCoro::Task<TenantPage> getAllTenants(std::optional<QString> tenantName, int pageNumber,
                                          TenantSearchFilter filter = {});
    QCoro::Task<Tenant> getTenantById(qint64 id);
    /// The signed-in user's organisations.
    QCoro::Task<QList<Tenant>> getTenants();
    /// The current organisation's verification records.
    QCoro::Task<QList<TenantVerification>> getVerifications();
    QCoro::Task<QList<CustomerServiceAgentModel>> getCustomerServices(qint64 tenantId);

    QCoro::Task<QList<Position>> getPositions(std::optional<bool> builtin = std::nullopt,
                                              std::optional<bool> enabled = std::nullopt);
    /// One page of the positions, for a list that pages past the first 20.
    QCoro::Task<Page<Position>> getPositionsPage(int pageNumber, int pageSize = 20);
    QCoro::Task<void> createPosition(QString positionName);
    /// A rename.
    QCoro::Task<void> updatePosition(qint64 id, QString positionName);
    QCoro::Task<void> deletePosition(qint64 id);
    QCoro::Task<void> grantPositionToUser(qint64 userId, qint64 tenantPositionId);

    /// The pending applications only.
    QCoro::Task<QList<JoinApplicationModel>> getJoinApplications(qint64 tenantId);
    /// One page of the pending applications, for a list that pages past the first 20.
    QCoro::Task<Page<JoinApplicationModel>> getJoinApplicationsPage(qint64 tenantId, int pageNumber,
                                                                    int pageSize = 20);
    /// `applyIdType`: "STAFF", "VOLUNTEER" or "MEMBER".
    QCoro::Task<void> applyToJoinTenant(QString applyIdType, qint64 tenantId);
    /// `status`: "APPROVED" or "REJECTED".
    QCoro::Task<void> processJoinApplication(qint64 applicationId, QString status, qint64 tenantId);

    QCoro::Task<QList<RoleModel>> getMyPersonalRoles();
    QCoro::Task<QList<RoleModel>> getRoles();
    QCoro::Task<QList<PermissionModel>> getRolePermissions(qint64 roleId);
    QCoro::Task<QList<TenantStaff>> getTenantStaffs(qint64 tenantId);
    /// One page of the staff, for a list that pages past the first 20.
    QCoro::Task<Page<TenantStaff>> getTenantStaffsPage(qint64 tenantId, int pageNumber, int pageSize = 20);

    /// The current organisation account's own identity record, unparsed.
    QCoro::Task<QJsonObject> getPersonalTenantInfos();
    /// Sends the caller's object as given, keys in its order.
    QCoro::Task<void> updateTenantInfo(json::Object body);
    /// `staffId` is TenantStaff.id, not the user id.
    QCoro::Task<void> resignStaff(qint64 staffId);
    QCoro::Task<void> grantRoleToStaff(qint64 staffId, qint64 roleId);
    QCoro::Task<void> submitVerification(QString description, QList<ResourcePutRequest> resources);

    QCoro::Task<Tenant> createTenant(CreateGroupTenantArgs args);
    QCoro::Task<Tenant> createOrganizationTenant(CreateOrganizationTenantArgs args);
    QCoro::Task<Tenant> createBusinessTenant(CreateBusinessTenantArgs args);

private:
    /// What a registration yields: the reply's organisation, or one built
    /// from what was sent when the server answers with the new id only.
    static QCoro::Task<Tenant> readCreated(QCoro::Task<ApiResponse> pending, Tenant sent,
                                           QString unknownFormat);
    static QCoro::Task<TenantPage> readTenantPage(QCoro::Task<ApiResponse> pending);
    static QCoro::Task<QList<CustomerServiceAgentModel>>
    fetchCustomerServices(ApiClient& api, SessionReader* session, qint64 tenantId);

    ApiClient* _api;
    SessionLookup _session;
};

} // namespace nestvale
