/*
 * Fills the shared review list with regional applications: the base class decides when to load or
 * send, and this code supplies the regional requests and the row lookup.
 */
#include "platform_regional_partner_controller.h"

#include "repositories/partner_repository.h"

namespace nestvale {

PlatformRegionalPartnerController::PlatformRegionalPartnerController(PartnerRepository& partners,
                                                                     AuthService& session, QObject* parent)
    : PartnerReviewListController(session, parent), _partners(partners),
      _rows(new PartnerReviewRows<RegionalPartnerApplication>(this))
{
    // Set before the model is handed to the decisions, so that a refresh() they ask for already
    // leads to startLoad().
    _rows->setReload([this] { startLoad(); });
    setUpDecisions(_rows);
}

QCoro::Task<> PlatformRegionalPartnerController::fetchRows(Live live)
{
    // Awaited before the rows are touched, so a failed request keeps the earlier list on show.
    _rows->setRows(co_await live(_partners.getRegionalPartnerApplications()));
}

void PlatformRegionalPartnerController::setRowsLoading(bool on)
{
    _rows->markLoading(on);
}

QCoro::Task<void> PlatformRegionalPartnerController::sendDecision(qint64 id, QString status)
{
    return _partners.approveRegionalPartnerApplication(id, std::move(status));
}

QString PlatformRegionalPartnerController::statusOf(qint64 id) const
{
    const RegionalPartnerApplication* a = _rows->find(id);
    // Empty for a missing row; the base class then finds no matching action and stops.
    return a ? a->status : QString();
}

} // namespace nestvale
