#pragma once

#include <QPointer>

#include "features/common/review_decisions.h"
#include "models/position.h"
#include "models/role_model.h"
#include "models/tenant_staff.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AuthService;
class TenantRepository;

/// The staff tab: the organisation's staff, 20 a page with the next one
/// near the end so that every member can be managed, with the roles and
/// positions that can be granted to them. The first page comes with the
/// organisation's roles and positions and the current user's own roles and
/// positions, which replace what the staff list says of that user.
///
/// A row whose grant or resignation runs is busy until it has ended (a
/// grant: until the list has been fetched again), so a second tap sends
/// nothing.
class StaffManagementController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by ApplicationManagementBinding")
    /// Rows with the roles staffId and userId (decimal text), nickname,
    /// avatarUri (as sent, empty when none), enabled, roleTags (maps of
    /// roleId, name and hasDetail) and positionTags (maps of positionName).
    Q_PROPERTY(nestvale::ListModelBase* staffList READ staffList CONSTANT)
    /// The organisation's enabled roles: maps of roleId, name, description.
    Q_PROPERTY(QVariantList roles READ roleRows NOTIFY rolesChanged)
    /// The organisation's positions: maps of positionId and positionName.
    Q_PROPERTY(QVariantList positions READ positionRows NOTIFY positionsChanged)
    /// An organisation account is current: the rows offer their actions.
    Q_PROPERTY(bool canManage READ canManage NOTIFY canManageChanged)
    /// The staff ids (decimal text) of the rows whose grant or resignation runs.
    Q_PROPERTY(QStringList busyIds READ busyIds NOTIFY busyIdsChanged)

public:
    /// Staff avatar paths are shown under `objectStoreBase`.
    StaffManagementController(TenantRepository& tenants, AuthService& session, QString objectStoreBase,
                              QObject* parent = nullptr);

    ListModelBase* staffList() const { return _list; }
    const QList<TenantStaff>& staffRecords() const { return _list->items(); }
    const QList<RoleModel>& roleList() const { return _roles; }
    const QList<Position>& positionList() const { return _positions; }
    QVariantList roleRows() const;
    QVariantList positionRows() const;
    bool canManage() const;
    QStringList busyIds() const;
    bool isBusy(qint64 staffId) const;

    Q_INVOKABLE void fetchData();
    /// A role tag's tap: a built-in identity (id below 1) has no details.
    Q_INVOKABLE void openRoleTag(const QString& roleId, const QString& roleName);
    Q_INVOKABLE void showRolePermissions(const QString& roleId, const QString& roleName);

    /// Whether the row may open a dialog now (not while its request runs).
    Q_INVOKABLE bool canAct(const QString& staffId) const;
    /// The role dialog's tick: held, or the member's identity is the role's code.
    Q_INVOKABLE bool hasRole(const QString& staffId, const QString& roleId) const;
    Q_INVOKABLE bool hasPosition(const QString& staffId, const QString& positionId) const;
    /// A tick-box changed: ticking grants and answers true (the dialog
    /// closes); unticking is not offered yet and changes nothing.
    Q_INVOKABLE bool changeRole(const QString& staffId, const QString& roleId, bool ticked);
    Q_INVOKABLE bool changePosition(const QString& staffId, const QString& positionId, bool ticked);
    /// Asks for confirmation, then resigns the member.
    Q_INVOKABLE void openResignDialog(const QString& staffId);

    void grantRole(qint64 staffId, qint64 roleId);
    /// `staffId` names the row that waits; the grant goes to its user.
    void grantPositionToStaff(qint64 staffId, qint64 userId, qint64 positionId);
    void resign(qint64 staffId);

signals:
    void rolesChanged();
    void positionsChanged();
    void canManageChanged();
    void busyIdsChanged();

protected:
    void onInit() override;

private:
    /// What the first page brings beside the staff.
    struct Extras
    {
        QList<RoleModel> roles;
        QList<Position> positions;
        QList<RoleModel> myRoles;
        QList<Position> myPositions;
        std::optional<qint64> myUserId;
    };
    QCoro::Task<Page<TenantStaff>> loadPage(Live live, int pageNumber, int pageSize);
    /// Stops paging once `owner` is gone, so no request goes to a repository
    /// that closed with it.
    static QCoro::Task<QList<Position>> allPositions(TenantRepository* tenants, Live live);
    /// The current user's own record shows their own roles and positions.
    static void applyOwnRecord(QList<TenantStaff>& staff, const Extras& extras);
    std::optional<qint64> currentUserId() const;
    void setResigning(qint64 staffId, bool on);

    TenantRepository& _tenants;
    AuthService& _session;
    PagedListModel<TenantStaff>* _list;
    ReviewDecisions* _grants;
    QSet<qint64> _resigning;
    QList<RoleModel> _roles;
    QList<Position> _positions;
    Extras _extras;
};

} // namespace nestvale
