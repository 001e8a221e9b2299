/*
 * Turns each partner-programme operation into one HTTP request written as a chain: path, optional
 * query or body, error rule, then a terminal that sends it through the shared client. The
 * repository keeps nothing between calls but the client pointer, so the client must outlive both
 * the repository and the tasks it hands out. Lists keep a page's entries and drop its figures,
 * details parse one record, and writes return nothing beyond the success test. A reply that fails
 * that test throws an AppError made of the Chinese prefix and the server's message.
 */
#include "partner_repository.h"

#include "repositories/support/endpoint.h"

namespace nestvale {

namespace {

// Callers insert the result unconditionally, so the "resources" key is part of the body even when
// the list is empty.
json::Array files(const QList<ResourcePutRequest>& resources)
{
    return json::Array::of(resources, &ResourcePutRequest::toJson);
}

json::Object review(const QString& status, const std::optional<QString>& feedback)
{
    json::Object body{{"status", status}};
    // An absent and an empty feedback produce the same body: "REJECTED" with "" sends just the
    // status, while a real text adds a second key after it. The status itself is passed on
    // unchecked.
    if (feedback && !feedback->isEmpty()) body.insert("feedback", *feedback);
    return body;
}

} // namespace

PartnerRepository::PartnerRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<QList<PartnerApplication>> PartnerRepository::getMyInvestmentPartnerApplications()
{
    return rest::get(QStringLiteral("/personal/user/partners/applications"))
        .rule(rest::prefixed("获取我的投资合伙人申请列表失败: "))
        .pageItems<PartnerApplication>(*_api);
}

QCoro::Task<QList<PartnerApplication>> PartnerRepository::getMyFranchiseApplications()
{
    return rest::get(QStringLiteral("/personal/user/tenants/franchises/applications"))
        .rule(rest::prefixed("获取我的加盟申请列表失败: "))
        .pageItems<PartnerApplication>(*_api);
}

QCoro::Task<QList<PartnerApplication>>
PartnerRepository::getPlatformPartnerApplications(std::optional<QString> status, std::optional<QString> type)
{
    // Both filters may be left out independently; with type "A" and no status, the query holds the
    // type alone.
    return rest::get(QStringLiteral("/platform/partners/joinApplications"))
        .query(QueryParameters().addIfNotEmpty("type", type).addIfNotEmpty("status", status))
        .rule(rest::prefixed("获取平台合伙人申请列表失败: "))
        .pageItems<PartnerApplication>(*_api);
}

QCoro::Task<QList<RegionalPartnerApplication>> PartnerRepository::getRegionalPartnerApplications()
{
    return rest::get(QStringLiteral("/platform/franchises/applications"))
        .rule(rest::prefixed("获取区域合伙人申请列表失败: "))
        .pageItems<RegionalPartnerApplication>(*_api);
}

QCoro::Task<PartnerApplication> PartnerRepository::getInvestmentPartnerApplicationDetail(qint64 id)
{
    return rest::get(rest::path("/platform/partners/joinApplications/", id))
        .rule(rest::prefixed("获取投资合伙人申请详情失败: "))
        .record<PartnerApplication>(*_api);
}

// Parses a PartnerApplication, whereas the list under the same path yields
// RegionalPartnerApplication entries, so a caller going from list to detail changes model.
QCoro::Task<PartnerApplication> PartnerRepository::getRegionalPartnerApplicationDetail(qint64 id)
{
    return rest::get(rest::path("/platform/franchises/applications/", id))
        .rule(rest::prefixed("获取区域合伙人申请详情失败: "))
        .record<PartnerApplication>(*_api);
}

QCoro::Task<void> PartnerRepository::approvePartnerApplication(qint64 id, QString status,
                                                               std::optional<QString> feedback)
{
    // The id is written in decimal between the fixed pieces: 42 gives
    // "/platform/partners/joinApplications/42/approve".
    return rest::post(rest::path("/platform/partners/joinApplications/", id, "/approve"))
        .body(review(status, feedback))
        .rule(rest::prefixed("审批合伙人申请失败: "))
        .none(*_api);
}

QCoro::Task<void> PartnerRepository::approveRegionalPartnerApplication(qint64 id, QString status,
                                                                       std::optional<QString> feedback)
{
    return rest::post(rest::path("/platform/franchises/applications/", id, "/approve"))
        .body(review(status, feedback))
        .rule(rest::prefixed("审批区域合伙人申请失败: "))
        .none(*_api);
}

QCoro::Task<void> PartnerRepository::applyForPartner(PartnerApplicationRequest request)
{
    return rest::post(QStringLiteral("/api/partners/joinApplications"))
        .body(request.toJson())
        .rule(rest::prefixed("提交合伙人申请失败: "))
        .none(*_api);
}

QCoro::Task<void> PartnerRepository::applyForRegionalPartner(qint64 tenantId,
                                                             PartnerApplicationRequest request)
{
    // The three keys are picked by hand instead of through toJson(), so a field added to the
    // request model reaches applyForPartner() but not this call until it is listed here.
    return rest::post(rest::path("/tenants/", tenantId, "/franchises/applications"))
        .body(json::Object{{"resources", files(request.resources)},
                           {"tenure", request.tenure},
                           {"description", request.description}})
        .rule(rest::prefixed("提交区域合伙人申请失败: "))
        .none(*_api);
}

QCoro::Task<void>
PartnerRepository::submitInvestmentSupplementaryMaterials(qint64 id, QList<ResourcePutRequest> resources)
{
    // The error prefix is the same as for the regional variant, so the message alone does not tell
    // which programme's upload failed.
    return rest::patch(rest::path("/api/partners/joinApplications/", id, "/supplementMaterials"))
        .body(json::Object{{"resources", files(resources)}})
        .rule(rest::prefixed("提交补充资料失败: "))
        .none(*_api);
}

QCoro::Task<void> PartnerRepository::submitRegionalSupplementaryMaterials(qint64 id,
                                                                          QList<ResourcePutRequest> resources)
{
    return rest::patch(rest::path("/tenants/franchises/", id, "/supplementMaterials"))
        .body(json::Object{{"resources", files(resources)}})
        .rule(rest::prefixed("提交补充资料失败: "))
        .none(*_api);
}

} // namespace nestvale
