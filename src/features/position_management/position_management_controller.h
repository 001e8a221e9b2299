#pragma once

#include "models/position.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AuthService;
class TenantRepository;

/// The organisation's positions, 20 a page with the next one near the end,
/// so that every position can be renamed or deleted. Built-in ones are
/// protected. With a personal account current the page says so and asks
/// the server nothing.
class PositionManagementController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by PositionManagementBinding")
    /// Rows with the roles positionId (decimal text), positionName and builtin.
    Q_PROPERTY(nestvale::ListModelBase* positions READ positions CONSTANT)

public:
    PositionManagementController(TenantRepository& tenants, AuthService& session, QObject* parent = nullptr);

    ListModelBase* positions() const { return _list; }
    const QList<Position>& positionList() const { return _list->items(); }

    /// Page 1 again.
    Q_INVOKABLE void fetchPositions();
    /// The name dialog's answer: false (the dialog stays) when the name is
    /// blank; else the creation (empty `positionId`) or renaming starts.
    Q_INVOKABLE bool saveName(const QString& positionId, const QString& name);
    /// A built-in position: the refusal, and false; else true (the page opens
    /// its name dialog).
    Q_INVOKABLE bool openUpdateDialog(const QString& positionId);
    /// Refuses a built-in position, else asks and deletes.
    Q_INVOKABLE void openDeleteDialog(const QString& positionId);

    void createPosition(const QString& name);
    void updatePosition(qint64 id, const QString& name);
    void deletePosition(qint64 id);

protected:
    void onInit() override;

private:
    QCoro::Task<Page<Position>> loadPage(int pageNumber, int pageSize);

    TenantRepository& _tenants;
    AuthService& _session;
    PagedListModel<Position>* _list;
};

} // namespace nestvale
