/*
 * Adapts the shared review list to the regional programme by pairing a typed row model with the
 * regional repository calls. The base class reaches both through the overrides, while pages see
 * the rows only as a general list model.
 */
#pragma once

#include "features/partner_review/partner_review_list_controller.h"
#include "features/partner_review/partner_review_rows.h"
#include "models/partner/partner_application.h"

namespace nestvale {

// A forward declaration is enough for a reference member; the source file that calls the
// repository includes its full header.
class PartnerRepository;

/// The operator's list of regional (franchise) applications: every one the
/// server sends in one reply.
class PlatformRegionalPartnerController : public nestvale::PartnerReviewListController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by PlatformRegionalPartnerBinding")

public:
    PlatformRegionalPartnerController(PartnerRepository& partners, AuthService& session,
                                      QObject* parent = nullptr);

    ListModelBase* applications() const override { return _rows; }
    const QList<RegionalPartnerApplication>& applicationList() const { return _rows->items(); }

    Q_INVOKABLE void fetchApplications() { startLoad(); }

protected:
    QString failurePrefix() const override { return QStringLiteral("获取区域合伙人申请列表失败: "); }
    // Used both as the detail page's type argument and to match notices of late decisions, so it
    // must stay equal to the programme text sent there.
    QString programme() const override { return QStringLiteral("REGIONAL"); }
    QCoro::Task<> fetchRows(Live live) override;
    void setRowsLoading(bool on) override;
    QCoro::Task<void> sendDecision(qint64 id, QString status) override;
    QString statusOf(qint64 id) const override;

private:
    PartnerRepository& _partners;
    // Created with this controller as its parent, which deletes it; it is not to be deleted by
    // hand.
    PartnerReviewRows<RegionalPartnerApplication>* _rows;
};

} // namespace nestvale
