#pragma once

#include "features/common/review_decisions.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;

/// What the operator's two review lists share: one reply's applications,
/// loaded whole; a quick decision per row, one at a time for each row
/// (its buttons wait until the list has come back after it), final ones
/// confirmed first; and the detail page, after whose decisions the list
/// loads again. Nothing is asked unless the platform operator's account is
/// current.
class PartnerReviewListController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the review lists")
    /// Rows with the roles applicationId and applyUserId (decimal text),
    /// status (as the server sent it) and actions (the quick decisions:
    /// maps with decision and quickText).
    Q_PROPERTY(nestvale::ListModelBase* applications READ applications CONSTANT)
    /// The rows' decisions, with the ids of the rows whose decision runs.
    Q_PROPERTY(nestvale::ReviewDecisions* decisions READ decisions CONSTANT)

public:
    PartnerReviewListController(AuthService& session, QObject* parent = nullptr);

    virtual ListModelBase* applications() const = 0;
    ReviewDecisions* decisions() const { return _decisions; }

    /// Sends `status` for the application `id` (decimal text) when its row
    /// offers that decision and none runs for it; a final one is confirmed.
    Q_INVOKABLE void approveApplication(const QString& id, const QString& status);
    /// Opens the application's detail page; its "refresh" reloads the list.
    Q_INVOKABLE void openApplication(const QString& id);

protected:
    void onInit() override;
    /// Starts a load of the list (ignored while one runs).
    void startLoad();
    /// The decisions' list: call once the rows' model exists.
    void setUpDecisions(ListModelBase* rows);

    /// The list's texts and calls.
    virtual QString failurePrefix() const = 0;
    virtual QString programme() const = 0;
    /// Replaces the rows with the server's reply.
    virtual QCoro::Task<> fetchRows(Live live) = 0;
    /// Marks the rows' model loading (their rows stay): the page's spinner,
    /// and what startLoad() tells a running load by.
    virtual void setRowsLoading(bool on) = 0;
    virtual QCoro::Task<void> sendDecision(qint64 id, QString status) = 0;
    /// The status of the row `id`; empty when there is none.
    virtual QString statusOf(qint64 id) const = 0;

private:
    QCoro::Task<> load(Live live);
    QCoro::Task<> decide(Live live, qint64 id, QString status);

    AuthService& _session;
    ReviewDecisions* _decisions = nullptr;
};

} // namespace nestvale
