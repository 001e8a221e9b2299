/*
 * Fills the shared review list with investment applications. The base class runs the loads and
 * decisions and calls back here for the request, the rows and a row's status.
 */
#include "platform_partner_applications_controller.h"

#include "repositories/partner_repository.h"

namespace nestvale {

PlatformPartnerApplicationsController::PlatformPartnerApplicationsController(PartnerRepository& partners,
                                                                             AuthService& session,
                                                                             QObject* parent)
    : PartnerReviewListController(session, parent), _partners(partners),
      _rows(new PartnerReviewRows<PartnerApplication>(this))
{
    // The model does not know its owner, so its refresh() comes back through this callback. Going
    // through startLoad() keeps the account check and the guard against a second load.
    _rows->setReload([this] { startLoad(); });
    setUpDecisions(_rows);
}

QCoro::Task<> PlatformPartnerApplicationsController::fetchRows(Live live)
{
    // The rows are replaced only once the reply is in; a request that throws leaves the old ones
    // standing.
    _rows->setRows(co_await live(_partners.getPlatformPartnerApplications()));
}

void PlatformPartnerApplicationsController::setRowsLoading(bool on)
{
    _rows->markLoading(on);
}

QCoro::Task<void> PlatformPartnerApplicationsController::sendDecision(qint64 id, QString status)
{
    return _partners.approvePartnerApplication(id, std::move(status));
}

QString PlatformPartnerApplicationsController::statusOf(qint64 id) const
{
    const PartnerApplication* a = _rows->find(id);
    // An unknown id gives an empty status, which offers no actions, so a decision on a vanished
    // row is not sent.
    return a ? a->status : QString();
}

} // namespace nestvale
