#pragma once

#include "models/help/help_item_model.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/list_model_base.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class ContentRepository;

/// The help requests that concern the current organisation account, in
/// three lists loaded together: those it may accept, those it handles and
/// those it finished. They follow the account: a personal account has none
/// and nothing is asked.
class HelpManagementController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by HelpManagementBinding")
    /// Rows of each list: helpId (decimal text), categoryCode, createTime
    /// ("yyyy-MM-dd HH:mm", local time), helpContent, contact, address.
    Q_PROPERTY(nestvale::ListModelBase* candidateHelps READ candidateHelps CONSTANT)
    Q_PROPERTY(nestvale::ListModelBase* inProgressHelps READ inProgressHelps CONSTANT)
    Q_PROPERTY(nestvale::ListModelBase* finishedHelps READ finishedHelps CONSTANT)
    /// An acceptance is on its way: the accept buttons wait for it.
    Q_PROPERTY(bool isAccepting READ isAccepting NOTIFY isAcceptingChanged)

public:
    HelpManagementController(ContentRepository& contents, AuthService& session, QObject* parent = nullptr);

    using Rows = HeldListModel<HelpItemModel>;
    ListModelBase* candidateHelps() const { return _candidates; }
    ListModelBase* inProgressHelps() const { return _inProgress; }
    ListModelBase* finishedHelps() const { return _finished; }
    const QList<HelpItemModel>& candidates() const { return _candidates->items(); }
    const QList<HelpItemModel>& inProgress() const { return _inProgress->items(); }
    const QList<HelpItemModel>& finished() const { return _finished->items(); }
    bool isAccepting() const { return _accepting.isOn(); }

    /// All three lists again (dropped while a load runs).
    Q_INVOKABLE void refreshAllData();
    /// Starts handling the pending request with this id (decimal text); a
    /// second tap while one runs is ignored.
    Q_INVOKABLE void acceptHelp(const QString& helpId);
    /// Opens a pending request in the help detail page.
    Q_INVOKABLE void openPendingHelp(const QString& helpId) const;
    /// Opens a handled or finished request in the processing page; "refresh"
    /// coming back reloads the lists.
    Q_INVOKABLE void navigateToDetail(const QString& helpId);

signals:
    void isAcceptingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> fetchAllData(Live live);
    QCoro::Task<> accept(Live live, qint64 helpId);
    void startFetch();
    void clearLists();
    const HelpItemModel* findHelp(qint64 id) const;

    ContentRepository& _contents;
    AuthService& _session;
    Rows* _candidates;
    Rows* _inProgress;
    Rows* _finished;
    bool _fetching = false;
    BusyFlag _accepting;
    BusyFlag _loadingFlag;
    BusyFlag _opening;
};

} // namespace nestvale
