#pragma once

#include "features/common/review_decisions.h"
#include "models/join_application_model.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class TenantRepository;

/// The join applications tab: the organisation's pending applications, 20 a
/// page with the next one near the end so that every one can be decided. A
/// row whose decision runs is busy until the list has been fetched again, so
/// an application is never decided twice from the rows it is leaving.
class ApplicationManagementController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ApplicationManagementBinding")
    /// Rows with the roles applicationId (decimal text), nickname (or the
    /// unknown-user text), avatarUri (as sent, empty when none) and applyIdType.
    Q_PROPERTY(nestvale::ListModelBase* applications READ applications CONSTANT)
    /// The rows' decisions, with the ids of the rows whose decision runs.
    Q_PROPERTY(nestvale::ReviewDecisions* decisions READ decisions CONSTANT)
    /// A group account has no staff: it may reject, not approve.
    Q_PROPERTY(bool isGroupAccount READ isGroupAccount NOTIFY isGroupAccountChanged)

public:
    /// Applicants' avatar paths are shown under `objectStoreBase`.
    ApplicationManagementController(TenantRepository& tenants, AuthService& session, QString objectStoreBase,
                                    QObject* parent = nullptr);

    ListModelBase* applications() const { return _list; }
    ReviewDecisions* decisions() const { return _decisions; }
    const QList<JoinApplicationModel>& applicationList() const { return _list->items(); }
    bool isGroupAccount() const;

    Q_INVOKABLE void fetchApplications();
    /// The page shows the applications' tab: the first time, they load.
    Q_INVOKABLE void tabShown();
    /// `applicationId`: decimal text; ignored while a decision on it runs.
    Q_INVOKABLE void processApplication(const QString& applicationId, bool approve);

signals:
    void isGroupAccountChanged();

private:
    QCoro::Task<Page<JoinApplicationModel>> loadPage(int pageNumber, int pageSize);

    TenantRepository& _tenants;
    AuthService& _session;
    PagedListModel<JoinApplicationModel>* _list;
    ReviewDecisions* _decisions;
    bool _shown = false;
};

} // namespace nestvale
