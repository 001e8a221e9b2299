#pragma once

#include "models/neighborhood_certification_application.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class UserRepository;

/// The signed-in user's neighbourhood-certification applications (the first
/// 20), and a new one sent to an organisation picked in the organisation
/// picker.
class NeighborhoodCertificationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by NeighborhoodCertificationBinding")
    /// Rows with the roles applicationId (decimal text), certifierText (the
    /// organisation's name, else its id), statusText (the status label) and
    /// createTimeText ("yyyy-MM-dd HH:mm", local time).
    Q_PROPERTY(nestvale::ListModelBase* applications READ applications CONSTANT)
    /// A request is on its way: the page shows its spinner in the list's place.
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)

public:
    explicit NeighborhoodCertificationController(UserRepository& users, QObject* parent = nullptr);

    ListModelBase* applications() const { return _list; }
    const QList<NeighborhoodCertificationApplication>& applicationList() const { return _list->items(); }
    bool isSending() const { return _sending.isOn(); }

    Q_INVOKABLE void fetchMyApplications();
    /// Asks, opens the organisation picker and sends a request to the
    /// organisation chosen there; going back from either sends nothing.
    Q_INVOKABLE void openRequestDialog();
    /// `certifierId`: the organisation's id as decimal text.
    Q_INVOKABLE void requestCertification(const QString& certifierId);

signals:
    void isSendingChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> askAndRequest(Live live);
    QCoro::Task<> send(Live live, qint64 certifierId);

    UserRepository& _users;
    PagedListModel<NeighborhoodCertificationApplication>* _list;
    BusyFlag _sending;
};

} // namespace nestvale
