/*
 * Turns each organisation operation into one REST request: a path, query or body, an error rule
 * holding that operation's message prefix, and a payload shape that decides how the reply is read.
 * Most methods are not coroutines themselves; they build the request and return its task, so
 * failures reach the caller when the task is awaited. Replies that fit no ready shape pass through
 * static coroutines, which own their arguments and never touch the repository object again. The
 * three registrations share helpers for the request body, for a locally built result and for
 * reading the reply, and differ mainly in which keys they send and in what order.
 */
#include "tenant_repository.h"

#include "models/support/json_reader.h"
#include "models/support/oss_address.h"
#include "repositories/session_reader.h"
#include "repositories/support/endpoint.h"

namespace nestvale {

namespace {

// Used by the error rule and again by readTenantPage(), so both failures read alike. Message "x"
// gives "获取服务号列表失败: x"; without a message the default follows the prefix, giving "获取服务号列表失败:
// 获取服务号列表失败".
const QString kSearchPrefix = QStringLiteral("获取服务号列表失败: ");
const QString kSearchDefault = QStringLiteral("获取服务号列表失败");

json::Array resourceList(const QList<ResourcePutRequest>& resources)
{
    return json::Array::of(resources, &ResourcePutRequest::toJson);
}

// The three registrations start with these four keys; each goes on in its
// own order (the avatar comes early for a group or organisation, late for a
// business), so the kind keys are a separate step.
json::Object registrationStart(const QString& tenantName, const QString& contactMobile, const QString& domain,
                               const QString& summary)
{
    return json::Object{{"tenantName", tenantName},
                        {"contactMobile", contactMobile},
                        {"domain", domain},
                        {"summary", summary}};
}

// All three registrations are "PUBLIC" and differ only in subtype: GROUP, ORGANIZATION or
// ENTERPRISE. sentTenant() sets the same type by hand, so a change to it belongs in both places.
void insertKind(json::Object& body, const QString& subtype, const QString& adCode)
{
    body.insert("type", "PUBLIC");
    body.insert("subtype", subtype);
    body.insert("adCode", adCode);
}

// Prepares the result for a server that answers with an id alone. The id is left for readCreated()
// to fill in. Only these fields are copied: the domain, the verification material and the
// enterprise details are sent to the server but do not appear in this result.
Tenant sentTenant(const QString& tenantName, const QString& contactMobile, const QString& summary,
                  const QString& adCode, const QString& subtype,
                  const std::optional<ResourcePutRequest>& avatar)
{
    Tenant t;
    t.tenantName = tenantName;
    t.contactMobile = contactMobile;
    t.summary = summary;
    t.adCode = adCode;
    t.type = QStringLiteral("PUBLIC");
    t.subtype = subtype;
    // The request carries the avatar as a resource object, while the tenant holds a text derived
    // from its path. Without an avatar the field keeps its default.
    if (avatar) t.avatarUri = oss::joinedWithSlash(avatar->path);
    return t;
}

} // namespace

// Only the client's address is kept, so the client has to outlive the repository and the requests
// it has started. The lookup may be an empty function; getCustomerServices() tests for that.
TenantRepository::TenantRepository(ApiClient& api, SessionLookup session)
    : _api(&api), _session(std::move(session))
{
}

QCoro::Task<TenantPage> TenantRepository::getAllTenants(std::optional<QString> tenantName, int pageNumber,
                                                        TenantSearchFilter filter)
{
    QueryParameters query;
    // The page size is fixed at 20 and the page number goes out as given. Filters that are unset
    // or empty add no parameter, so a blank search text does not narrow the result.
    query.add("paginationNeeded", true)
        .add("pageNumber", pageNumber)
        .add("pageSize", 20)
        .addIfNotEmpty("type", filter.type)
        .addIfNotEmpty("subtype", filter.subtype)
        .addIfNotEmpty("tenantName", tenantName)
        .addIfNotEmpty("adCodeContains", filter.adCodeContains);
    return readTenantPage(rest::get(QStringLiteral("/tenants"))
                              .query(std::move(query))
                              .rule(rest::prefixed(kSearchPrefix).orDefault(kSearchDefault))
                              .reply(*_api));
}

// Reads the reply by hand because the record shape can only raise a fixed text for missing data,
// whereas the search wants the server's own message in the error.
QCoro::Task<TenantPage> TenantRepository::readTenantPage(QCoro::Task<ApiResponse> pending)
{
    const ApiResponse reply = co_await std::move(pending);
    const QJsonValue data = rest::payload(reply);
    // Reached when the reply was accepted but `data` is absent, null or, say, a list. The server's
    // message is used even then. Only an absent or null message falls back to the default; an
    // empty one leaves the bare prefix.
    if (!data.isObject()) throw AppError(kSearchPrefix + rest::serverMessage(reply).value_or(kSearchDefault));
    co_return TenantPage::fromJson(data);
}

QCoro::Task<Tenant> TenantRepository::getTenantById(qint64 id)
{
    // The rule keeps the standard fallback: without a server message the error reads "获取服务号详情失败:
    // 未知错误".
    return rest::get(rest::path("/tenants/", id))
        .rule(rest::prefixed("获取服务号详情失败: "))
        .record<Tenant>(*_api);
}

QCoro::Task<QList<Tenant>> TenantRepository::getTenants()
{
    // Reads `data.records` although no paging parameters are sent, so how many entries arrive is
    // up to the server.
    return rest::get(QStringLiteral("/personal/user/tenants"))
        .rule(rest::prefixed("获取租户列表失败: ").orDefault("无法加载租户列表，请稍后重试。"))
        .pageItems<Tenant>(*_api);
}

QCoro::Task<QList<TenantVerification>> TenantRepository::getVerifications()
{
    // Here `data` itself must be the list, unlike the neighbouring calls that read `data.records`.
    return rest::get(QStringLiteral("/tenant/verifications"))
        .rule(rest::prefixed("获取认证记录失败: "))
        .list<TenantVerification>(*_api);
}

QCoro::Task<QList<CustomerServiceAgentModel>> TenantRepository::getCustomerServices(qint64 tenantId)
{
    // Calling an empty std::function would throw, hence the test. The pointer found here is used
    // by the coroutine while it waits for the token, so the session must live at least that long.
    return fetchCustomerServices(*_api, _session ? _session() : nullptr, tenantId);
}

// The token has to be settled before the request goes out, which is why this is a coroutine. Being
// static, it needs the client and the session to stay alive, but not the repository.
QCoro::Task<QList<CustomerServiceAgentModel>>
TenantRepository::fetchCustomerServices(ApiClient& api, SessionReader* session, qint64 tenantId)
{
    auto endpoint = rest::get(QStringLiteral("/tenant/customerServices"));
    // This endpoint's error text is read from `msg`: {"code": 1, "msg": "x"} gives "获取客服列表失败: x",
    // and a `message` key would be ignored.
    endpoint.query(QueryParameters().add("tenantId", tenantId))
        .rule(rest::prefixed("获取客服列表失败: ").messageFrom(QStringLiteral("msg")));
    // With no session, or no token from it, the request is still sent, just without this header.
    // An exception from the token lookup is not caught, so it ends the call before anything is
    // requested. The account is named by the tenant id as decimal text, 42 becoming "42".
    if (session) {
        // The client puts the session's token over this one; the
        // organisation's own token travels only when the session has none.
        if (const auto token = co_await session->getOrFetchTokenForAccount(QString::number(tenantId),
                                                                           QStringLiteral("business")))
            endpoint.header("Authorization", "Bearer " + token->toUtf8());
    }
    // Awaited here instead of returning the task, so the local endpoint stays alive until the
    // reply has been read.
    co_return co_await endpoint.pageItems<CustomerServiceAgentModel>(api);
}

QCoro::Task<QList<Position>> TenantRepository::getPositions(std::optional<bool> builtin,
                                                            std::optional<bool> enabled)
{
    QueryParameters query;
    // Asks for the first 20 positions with paging switched off; getPositionsPage() is the way to
    // reach later ones.
    query.add("paginationNeeded", false).add("pageNumber", 1).add("pageSize", 20);
    // Presence decides, not truth: a filter of false is sent as false, and only nullopt leaves the
    // parameter out.
    query.addIfPresent("builtin", builtin).addIfPresent("enabled", enabled);
    return rest::get(QStringLiteral("/tenant/positions"))
        .query(std::move(query))
        .rule(rest::prefixed("获取岗位列表失败: "))
        .pageItems<Position>(*_api);
}

QCoro::Task<Page<Position>> TenantRepository::getPositionsPage(int pageNumber, int pageSize)
{
    QueryParameters query;
    query.add("paginationNeeded", true).add("pageNumber", pageNumber).add("pageSize", pageSize);
    // Same path and error prefix as getPositions(), but read as a page, so the caller also gets
    // the paging figures needed to ask for the next one.
    return rest::get(QStringLiteral("/tenant/positions"))
        .query(std::move(query))
        .rule(rest::prefixed("获取岗位列表失败: "))
        .page<Position>(*_api);
}

QCoro::Task<void> TenantRepository::createPosition(QString positionName)
{
    // There is no result to return, so success is simply the task finishing; a refusal by the
    // server arrives as the rule's exception.
    return rest::post(QStringLiteral("/tenant/positions"))
        .body(json::Object{{"positionName", positionName}})
        .rule(rest::prefixed("创建岗位失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::updatePosition(qint64 id, QString positionName)
{
    return rest::patch(rest::path("/tenant/positions/", id))
        .body(json::Object{{"positionName", positionName}})
        .rule(rest::prefixed("更新岗位失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::deletePosition(qint64 id)
{
    return rest::delete_(rest::path("/tenant/positions/", id))
        .rule(rest::prefixed("删除岗位失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::grantPositionToUser(qint64 userId, qint64 tenantPositionId)
{
    // Both ids are plain integers, so swapping them at a call site still compiles. The second is
    // the position's id within the tenant, not a user or role id.
    return rest::post(QStringLiteral("/tenant/positions/grantPosition"))
        .body(json::Object{{"userId", userId}, {"tenantPositionId", tenantPositionId}})
        .rule(rest::prefixed("授予岗位失败: "))
        .none(*_api);
}

QCoro::Task<QList<JoinApplicationModel>> TenantRepository::getJoinApplications(qint64 tenantId)
{
    // Sends no paging parameters, so the server's own paging decides how many pending entries come
    // back. getJoinApplicationsPage() applies the same status filter with explicit paging.
    return rest::get(rest::path("/tenants/", tenantId, "/joinApplications"))
        .query(QueryParameters().add("status", "PENDING"))
        .rule(rest::prefixed("获取申请列表失败: "))
        .pageItems<JoinApplicationModel>(*_api);
}

QCoro::Task<Page<JoinApplicationModel>> TenantRepository::getJoinApplicationsPage(qint64 tenantId, int pageNumber,
                                                                                 int pageSize)
{
    QueryParameters query;
    query.add("status", "PENDING")
        .add("paginationNeeded", true)
        .add("pageNumber", pageNumber)
        .add("pageSize", pageSize);
    return rest::get(rest::path("/tenants/", tenantId, "/joinApplications"))
        .query(std::move(query))
        .rule(rest::prefixed("获取申请列表失败: "))
        .page<JoinApplicationModel>(*_api);
}

QCoro::Task<void> TenantRepository::applyToJoinTenant(QString applyIdType, qint64 tenantId)
{
    return rest::post(rest::path("/tenants/", tenantId, "/joinApplications"))
        .body(json::Object{{"applyIdType", applyIdType}})
        .rule(rest::prefixed("申请加入失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::processJoinApplication(qint64 applicationId, QString status,
                                                           qint64 tenantId)
{
    // The path takes the tenant first, while this method takes the application first; both are
    // qint64, so a mix-up compiles. Application 31 of tenant 7 gives
    // /tenants/7/joinApplications/31/approvals. The decision travels as a query parameter and the
    // PUT has no body.
    return rest::put(rest::path("/tenants/", tenantId, "/joinApplications/", applicationId, "/approvals"))
        .query(QueryParameters().add("status", status))
        .rule(rest::prefixed("处理申请失败: "))
        .none(*_api);
}

QCoro::Task<QList<RoleModel>> TenantRepository::getMyPersonalRoles()
{
    // Differs from getRoles() only in path and error text; both ask for enabled roles alone.
    return rest::get(QStringLiteral("/personal/roles"))
        .query(QueryParameters().add("enabled", true))
        .rule(rest::prefixed("获取我的角色列表失败: "))
        .pageItems<RoleModel>(*_api);
}

QCoro::Task<QList<RoleModel>> TenantRepository::getRoles()
{
    return rest::get(QStringLiteral("/personal/tenant/roles"))
        .query(QueryParameters().add("enabled", true))
        .rule(rest::prefixed("获取角色列表失败: "))
        .pageItems<RoleModel>(*_api);
}

QCoro::Task<QList<PermissionModel>> TenantRepository::getRolePermissions(qint64 roleId)
{
    // Paging is declined and the entries are returned without figures, so a caller cannot tell
    // from the result whether the server held any back.
    return rest::get(rest::path("/roles/", roleId, "/permissions"))
        .query(QueryParameters().add("paginationNeeded", false))
        .rule(rest::prefixed("API Error: "))
        .pageItems<PermissionModel>(*_api);
}

QCoro::Task<QList<TenantStaff>> TenantRepository::getTenantStaffs(qint64 tenantId)
{
    return rest::get(rest::path("/tenants/", tenantId, "/staffs"))
        .query(QueryParameters().add("paginationNeeded", false))
        .rule(rest::prefixed("获取员工列表失败: "))
        .pageItems<TenantStaff>(*_api);
}

QCoro::Task<Page<TenantStaff>> TenantRepository::getTenantStaffsPage(qint64 tenantId, int pageNumber, int pageSize)
{
    QueryParameters query;
    query.add("paginationNeeded", true).add("pageNumber", pageNumber).add("pageSize", pageSize);
    // The paged counterpart of getTenantStaffs(): same path and prefix, with the figures kept
    // beside the entries.
    return rest::get(rest::path("/tenants/", tenantId, "/staffs"))
        .query(std::move(query))
        .rule(rest::prefixed("获取员工列表失败: "))
        .page<TenantStaff>(*_api);
}

QCoro::Task<QJsonObject> TenantRepository::getPersonalTenantInfos()
{
    // `data` must be an object; anything else, including an absent one, fails the parse instead of
    // yielding an empty object.
    return rest::get(QStringLiteral("/personal/tenant/infos"))
        .rule(rest::prefixed("获取当前租户身份信息失败: "))
        .map(*_api);
}

QCoro::Task<void> TenantRepository::updateTenantInfo(json::Object body)
{
    return rest::patch(QStringLiteral("/personal/tenant/infos"))
        .body(body)
        .rule(rest::prefixed("更新服务号资料失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::resignStaff(qint64 staffId)
{
    // No tenant id is passed: the path names only the staff record.
    return rest::delete_(rest::path("/personal/tenant/staffs/", staffId))
        .rule(rest::prefixed("员工离职操作失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::grantRoleToStaff(qint64 staffId, qint64 roleId)
{
    return rest::post(rest::path("/personal/tenant/staffs/", staffId, "/roles"))
        .body(json::Object{{"roleId", roleId}})
        .rule(rest::prefixed("授予角色失败: "))
        .none(*_api);
}

QCoro::Task<void> TenantRepository::submitVerification(QString description,
                                                       QList<ResourcePutRequest> resources)
{
    // `resources` is sent even when the list is empty.
    return rest::post(QStringLiteral("/tenant/verifications"))
        .body(json::Object{{"description", description}, {"resources", resourceList(resources)}})
        .rule(rest::prefixed("提交认证申请失败: "))
        .none(*_api);
}

// The avatar, if any, goes in before the kind keys, giving tenantName, contactMobile, domain,
// summary, avatarResource, type, subtype, adCode and then the verification material.
QCoro::Task<Tenant> TenantRepository::createTenant(CreateGroupTenantArgs a)
{
    const QString subtype = QStringLiteral("GROUP");
    json::Object body = registrationStart(a.tenantName, a.contactMobile, a.domain, a.summary);
    if (a.avatarResource) body.insert("avatarResource", a.avatarResource->toJson());
    insertKind(body, subtype, a.adCode);
    body.insert("resourceType", a.resourceType);
    // A missing name leaves the key out altogether, while the verification list below is sent even
    // when empty.
    if (a.resourceCa) body.insert("resourceCa", *a.resourceCa);
    body.insert("verificationResources", resourceList(a.verificationResources));
    // This function returns before the reply arrives and its arguments end with it, so
    // readCreated() receives its own tenant and text by value.
    return readCreated(
        rest::post(QStringLiteral("/tenants")).body(body).rule(rest::prefixed("创建租户失败: ")).reply(*_api),
        sentTenant(a.tenantName, a.contactMobile, a.summary, a.adCode, subtype, a.avatarResource),
        QStringLiteral("创建租户成功，但服务器返回了未知的数据格式。"));
}

QCoro::Task<Tenant> TenantRepository::createOrganizationTenant(CreateOrganizationTenantArgs a)
{
    const QString subtype = QStringLiteral("ORGANIZATION");
    json::Object body = registrationStart(a.tenantName, a.contactMobile, a.domain, a.summary);
    if (a.avatarResource) body.insert("avatarResource", a.avatarResource->toJson());
    insertKind(body, subtype, a.adCode);
    // Unlike the other two registrations, an empty list means no key at all, and no resourceType
    // or resourceCa is sent.
    if (!a.verificationResources.isEmpty())
        body.insert("verificationResources", resourceList(a.verificationResources));
    return readCreated(
        rest::post(QStringLiteral("/tenants"))
            .body(body)
            .rule(rest::prefixed("创建组织号失败: "))
            .reply(*_api),
        sentTenant(a.tenantName, a.contactMobile, a.summary, a.adCode, subtype, a.avatarResource),
        QStringLiteral("创建组织号成功，但服务器返回了未知的数据格式。"));
}

// The avatar comes after the kind keys and the enterprise details here, so the order of the
// inserts differs from the other two on purpose.
QCoro::Task<Tenant> TenantRepository::createBusinessTenant(CreateBusinessTenantArgs a)
{
    const QString subtype = QStringLiteral("ENTERPRISE");
    json::Object body = registrationStart(a.tenantName, a.contactMobile, a.domain, a.summary);
    insertKind(body, subtype, a.adCode);
    body.insert("creatorAsSuperAdmin", true);
    json::Object enterprise{{"enterpriseName", a.enterpriseName},
                            {"businessLicenseNumber", a.businessLicenseNumber},
                            {"continent", a.continent},
                            {"country", a.country},
                            {"province", a.province},
                            {"city", a.city}};
    // The other region fields are sent even as empty text; only the district can be missing. It is
    // added before the object is placed in the body, so that the body receives the finished
    // details.
    if (a.district) enterprise.insert("district", *a.district);
    body.insert("enterpriseDetail", enterprise);
    body.insert("resourceType", a.resourceType);
    if (a.resourceCa) body.insert("resourceCa", *a.resourceCa);
    if (a.avatarResource) body.insert("avatarResource", a.avatarResource->toJson());
    body.insert("verificationResources", resourceList(a.verificationResources));
    return readCreated(
        rest::post(QStringLiteral("/tenants"))
            .body(body)
            .rule(rest::prefixed("创建商业服务号失败: "))
            .reply(*_api),
        sentTenant(a.tenantName, a.contactMobile, a.summary, a.adCode, subtype, a.avatarResource),
        QStringLiteral("创建商业服务号成功，但服务器返回了未知的数据格式。"));
}

// Three outcomes: an object is parsed as the tenant; a whole number such as 345 returns `sent`
// with id 345; anything else, such as null, 12.5 or the text "345", throws `unknownFormat`.
QCoro::Task<Tenant> TenantRepository::readCreated(QCoro::Task<ApiResponse> pending, Tenant sent,
                                                  QString unknownFormat)
{
    const ApiResponse reply = co_await std::move(pending);
    const QJsonValue data = rest::payload(reply);
    if (data.isObject()) co_return Tenant::fromJson(data);
    // isDouble() is true for every JSON number, so the integer test is what keeps a fraction from
    // being taken as an id.
    if (data.isDouble() && json::isInteger(data)) {
        sent.id = data.toInteger();
        co_return sent;
    }
    // The server has already accepted the registration at this point, as the callers' texts say,
    // so this error does not mean that nothing was created.
    throw AppError(unknownFormat);
}

} // namespace nestvale
