#pragma once

#include "models/partner/partner_application.h"
#include "models/partner/partner_application_request.h"
#include "models/request/resource_put_request.h"
#include "platform/http/api_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// The two partner programmes: applying (investment, or regional for a
/// community organisation), the applicant's lists and supplementary
/// materials, and the platform operator's lists and reviews. No list sends
/// paging keys.
class PartnerRepository
{
public:
    explicit PartnerRepository(ApiClient& api);

    QCoro::Task<QList<PartnerApplication>> getMyInvestmentPartnerApplications();
    QCoro::Task<QList<PartnerApplication>> getMyFranchiseApplications();
    /// The operator's list; an absent or empty filter is not sent.
    QCoro::Task<QList<PartnerApplication>>
    getPlatformPartnerApplications(std::optional<QString> status = std::nullopt,
                                   std::optional<QString> type = std::nullopt);
    QCoro::Task<QList<RegionalPartnerApplication>> getRegionalPartnerApplications();
    QCoro::Task<PartnerApplication> getInvestmentPartnerApplicationDetail(qint64 id);
    QCoro::Task<PartnerApplication> getRegionalPartnerApplicationDetail(qint64 id);

    /// `status`: "APPROVED" or "REJECTED"; an empty feedback is not sent.
    QCoro::Task<void> approvePartnerApplication(qint64 id, QString status,
                                                std::optional<QString> feedback = std::nullopt);
    QCoro::Task<void> approveRegionalPartnerApplication(qint64 id, QString status,
                                                        std::optional<QString> feedback = std::nullopt);

    QCoro::Task<void> applyForPartner(PartnerApplicationRequest request);
    /// Sends only the files, the term and the description of the request.
    QCoro::Task<void> applyForRegionalPartner(qint64 tenantId, PartnerApplicationRequest request);
    QCoro::Task<void> submitInvestmentSupplementaryMaterials(qint64 id, QList<ResourcePutRequest> resources);
    QCoro::Task<void> submitRegionalSupplementaryMaterials(qint64 id, QList<ResourcePutRequest> resources);

private:
    ApiClient* _api;
};

} // namespace nestvale
