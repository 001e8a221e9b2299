#pragma once

#include "features/common/review_decisions.h"
#include "models/neighborhood_certification_application.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class UserRepository;

/// The neighbourhood-certification applications addressed to the current
/// organisation account, 20 a page with the next one near the end, so that
/// every application can be decided; approving or rejecting a pending one.
/// With a personal account current the page says so and asks nothing.
class NeighborhoodCertificationApprovalController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by NeighborhoodCertificationApprovalBinding")
    /// Rows with the roles applicationId (decimal text), applicantText (the
    /// nickname, else the unknown-user text), createTimeText ("yyyy-MM-dd
    /// HH:mm", local time), pending and statusLabel (the status label).
    Q_PROPERTY(nestvale::ListModelBase* applications READ applications CONSTANT)
    /// The rows' decisions, with the ids of the rows whose decision runs.
    Q_PROPERTY(nestvale::ReviewDecisions* decisions READ decisions CONSTANT)
    /// The list's text when no organisation account is current.
    Q_PROPERTY(QString guardText READ guardText CONSTANT)

public:
    NeighborhoodCertificationApprovalController(UserRepository& users, AuthService& session,
                                                QObject* parent = nullptr);

    ListModelBase* applications() const { return _list; }
    ReviewDecisions* decisions() const { return _decisions; }
    const QList<NeighborhoodCertificationApplication>& applicationList() const { return _list->items(); }
    static QString guardText();

    Q_INVOKABLE void fetchApplicationsToApprove();
    /// `applicationId`: decimal text; ignored while a decision on it runs.
    Q_INVOKABLE void approveRequest(const QString& applicationId);
    Q_INVOKABLE void rejectRequest(const QString& applicationId);

protected:
    void onInit() override;

private:
    void decide(const QString& applicationId, bool approve);
    QCoro::Task<Page<NeighborhoodCertificationApplication>> loadPage(int pageNumber, int pageSize);

    UserRepository& _users;
    AuthService& _session;
    PagedListModel<NeighborhoodCertificationApplication>* _list;
    ReviewDecisions* _decisions;
};

} // namespace nestvale
