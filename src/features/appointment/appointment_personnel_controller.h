#pragma once

#include "models/appointment/appointment_personnel.h"
#include "platform/controller/controller.h"
#include "platform/list/held_list_model.h"
#include "platform/list/list_model_base.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AppointmentRepository;

/// The bookable staff of one organisation (the route's integer argument),
/// in one request, in the server's order.
class AppointmentPersonnelController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by AppointmentPersonnelBinding")
    /// Rows with the roles userId (decimal text), userNickname and
    /// userAvatarUri (an address, a path under the object store's base;
    /// empty when the server sent none).
    Q_PROPERTY(nestvale::ListModelBase* personnel READ personnel CONSTANT)

public:
    AppointmentPersonnelController(AppointmentRepository& appointments, QString objectStoreBase, QVariant argument,
                                   QObject* parent = nullptr);

    ListModelBase* personnel() const { return _list; }
    const QList<AppointmentPersonnel>& personnelList() const { return _list->items(); }
    std::optional<qint64> tenantId() const { return _tenantId; }

    Q_INVOKABLE void fetchPersonnel();
    /// Opens the slots of the person in this row.
    Q_INVOKABLE void onPersonnelSelected(int row);

protected:
    void onInit() override;

private:
    AppointmentRepository& _appointments;
    QVariant _argument;
    std::optional<qint64> _tenantId;
    HeldListModel<AppointmentPersonnel>* _list;
    LatestSlot _loads;
};

} // namespace nestvale
