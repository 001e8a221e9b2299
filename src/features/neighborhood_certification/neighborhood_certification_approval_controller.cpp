/*
 * Lists the certification applications that the current organisation account has to decide, and
 * sends its approvals and rejections. onInit() starts the list, which fetches its pages through
 * loadPage(). Without an organisation account that method throws before any request, and the
 * exception becomes the list's error text instead of a snackbar. Both public decision methods go
 * through decide(), which checks the row and leaves the running of the call to _decisions, an
 * object that works on the same list.
 */
#include "neighborhood_certification_approval_controller.h"

#include "features/common/organisation_guard.h"
#include "features/neighborhood_certification/certification_status.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

namespace nestvale {

NeighborhoodCertificationApprovalController::NeighborhoodCertificationApprovalController(UserRepository& users,
                                                                                         AuthService& session,
                                                                                         QObject* parent)
    : Controller(parent), _users(users), _session(session)
{
    using A = NeighborhoodCertificationApplication;
    using R = Role<A>;
    QList<R> roles{
        R{"applicationId", [](const A& a) { return QVariant(QString::number(a.id)); }},
        R{"applicantText",
          [](const A& a) {
              if (a.applicant && a.applicant->userNickname) return QVariant(*a.applicant->userNickname);
              return QVariant(tr_(QStringLiteral("unknown_user")));
          }},
        R{"createTimeText", [](const A& a) { return QVariant(certificationTimeText(a.createTime)); }},
        R{"pending", [](const A& a) { return QVariant(a.status == u"PENDING"); }},
        R{"statusLabel", [](const A& a) { return QVariant(certificationStatusLabel(a.status)); }},
    };
    PagedListOptions options;
    // The guard exception gives its bare text, without the prefix other errors get. The failed
    // handler below recognises it by comparing exactly this text, so the two must stay the same.
    options.errorText = [](const std::exception& e) {
        if (dynamic_cast<const OrganisationAccountRequired*>(&e)) return organisationAccountRequiredText();
        return tr_(QStringLiteral("error_fetching_applications_to_approve")) + QStringLiteral(": ") + errorText(e);
    };
    _list = new PagedListModel<A>(
        std::move(roles), &A::id,
        [this](Live, int pageNumber, int pageSize) { return loadPage(pageNumber, pageSize); },
        std::move(options), this);
    // Has to come after the list, whose pointer it receives.
    _decisions = new ReviewDecisions(_list, this);
    connect(_list, &ListModelBase::failed, this, [](const QString& text) {
        // A missing organisation account is a state that the page itself displays through
        // guardText, so no snackbar is added for it.
        if (text == organisationAccountRequiredText()) return;
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")), text);
    });
}

QString NeighborhoodCertificationApprovalController::guardText()
{
    return organisationAccountRequiredText();
}

void NeighborhoodCertificationApprovalController::onInit()
{
    fetchApplicationsToApprove();
}

void NeighborhoodCertificationApprovalController::fetchApplicationsToApprove()
{
    _list->refresh();
}

QCoro::Task<Page<NeighborhoodCertificationApplication>>
NeighborhoodCertificationApprovalController::loadPage(int pageNumber, int pageSize)
{
    // Checked for each page and not just once, so a switch to a personal account while the list is
    // open also stops the next page from being requested.
    if (!organisationAccountIsCurrent(_session)) throw OrganisationAccountRequired();
    co_return co_await _users.getCertificationApplicationApprovalsPage(pageNumber, pageSize);
}

void NeighborhoodCertificationApprovalController::approveRequest(const QString& applicationId)
{
    decide(applicationId, true);
}

void NeighborhoodCertificationApprovalController::rejectRequest(const QString& applicationId)
{
    decide(applicationId, false);
}

// Does nothing for text that is no id, for a row whose decision is still running, for an id that
// is not in the list and for an application that is no longer pending.
void NeighborhoodCertificationApprovalController::decide(const QString& applicationId, bool approve)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(applicationId);
    if (!parsed || _decisions->isBusy(*parsed)) return;
    const qint64 id = *parsed;
    // This pointer into the list is used only for the check below. The list can change while the
    // call runs, so the coroutine works with the id.
    const NeighborhoodCertificationApplication* application = _list->find(id);
    // A decided application offers no decision any more.
    if (!application || application->status != u"PENDING") return;
    // One text serves both results: alone it is the success message, and followed by ": " it
    // introduces the reason of a failure.
    const QString outcome = tr_(approve ? QStringLiteral("neighborhood_certification_approval")
                                        : QStringLiteral("neighborhood_certification_rejection"));
    ReviewDecisions::Texts texts{tr_(QStringLiteral("success")), outcome, tr_(QStringLiteral("error")),
                                 outcome + QStringLiteral(": ")};
    // Approval and rejection use the same repository method; this status alone tells the server
    // which one is meant, so "REJECTED" also goes through approveNeighborhoodCertification().
    const QString status = approve ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED");
    // The id, status and texts are captured by value, because the task goes on after this method
    // has returned.
    runBackground(
        QStringLiteral("Certification decision"),
        [this, id, status, texts](Live live) {
            return _decisions->decide(
                live, id, [this, id, status] { return _users.approveNeighborhoodCertification(id, status); },
                texts);
        });
}

} // namespace nestvale
