/*
 * Lists the organisation's staff, shows what their roles allow, grants roles and positions, and
 * handles resignations. The first page of the list also brings the roles, the positions and the
 * user's own record; loadPage stores these for later pages and for the hasRole and hasPosition
 * ticks. Ids arrive from the page as text and are parsed before use. Grants run through
 * ReviewDecisions and resignations through _resigning; isBusy joins the two, so a row under one
 * kind of change accepts no other. Server work runs in background tasks, each given a Live to wrap
 * what it awaits.
 */
#include "staff_management_controller.h"

#include "features/application_management/tenant_account.h"
#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/jwt/jwt_payload.h"
#include "platform/navigation/route_argument.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace nestvale {

namespace {

const TenantAccountTexts kStaffAccountTexts{QStringLiteral("无法获取当前账户信息"),
                                            QStringLiteral("当前用户不是服务号，无法管理员工"),
                                            QStringLiteral("无效的服务号ID")};

// -1 for text that is no id: no row and no role has it.
qint64 idOf(const QString& text)
{
    return routeargument::idFromQml(text).value_or(-1);
}

} // namespace

StaffManagementController::StaffManagementController(TenantRepository& tenants, AuthService& session,
                                                     QString objectStoreBase, QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session)
{
    using R = Role<TenantStaff>;
    QList<R> roles{
        R{"staffId", [](const TenantStaff& s) { return QVariant(QString::number(s.id)); }},
        R{"userId", [](const TenantStaff& s) { return QVariant(QString::number(s.userId)); }},
        R{"nickname", [](const TenantStaff& s) { return QVariant(s.nickname); }},
        R{"avatarUri",
          [base = std::move(objectStoreBase)](const TenantStaff& s) {
              return QVariant(oss::mediaAddress(s.avatarUri.value_or(QString()), base));
          }},
        R{"enabled", [](const TenantStaff& s) { return QVariant(s.enabled); }},
        R{"roleTags",
          [](const TenantStaff& s) {
              QVariantList tags;
              // hasDetail follows the same limit as openRoleTag: role 3 has permissions to show,
              // role 0 or a negative id has none.
              for (const RoleModel& r : s.userRoles)
                  tags << QVariantMap{{"roleId", QString::number(r.id)}, {"name", r.name}, {"hasDetail", r.id > 0}};
              return QVariant(tags);
          }},
        R{"positionTags",
          [](const TenantStaff& s) {
              QVariantList tags;
              for (const Position& p : s.positions)
                  tags << QVariantMap{{"positionName", p.positionName}};
              return QVariant(tags);
          }},
    };
    PagedListOptions options;
    options.errorText = [](const std::exception& e) { return QStringLiteral("加载数据失败: ") + errorText(e); };
    _list = new PagedListModel<TenantStaff>(
        std::move(roles), &TenantStaff::id,
        [this](Live live, int pageNumber, int pageSize) { return loadPage(live, pageNumber, pageSize); },
        std::move(options), this);
    _grants = new ReviewDecisions(_list, this);
    // Busy rows come from two sources, so the grants' signal is passed on as the controller's own,
    // which setResigning emits for the other source.
    connect(_grants, &ReviewDecisions::busyIdsChanged, this, &StaffManagementController::busyIdsChanged);
    // canManage reads the session on each call; this tells the page when the answer may have
    // changed.
    connect(&_session, &AuthService::isTenantChanged, this, &StaffManagementController::canManageChanged);
}

void StaffManagementController::onInit()
{
    fetchData();
}

bool StaffManagementController::canManage() const
{
    return _session.isTenant();
}

QVariantList StaffManagementController::roleRows() const
{
    QVariantList rows;
    for (const RoleModel& r : _roles)
        rows << QVariantMap{{"roleId", QString::number(r.id)},
                            {"name", r.name},
                            {"description", r.description.value_or(QString())}};
    return rows;
}

QVariantList StaffManagementController::positionRows() const
{
    QVariantList rows;
    for (const Position& p : _positions)
        rows << QVariantMap{{"positionId", QString::number(p.id)}, {"positionName", p.positionName}};
    return rows;
}

// Joins the rows with a running grant and those with a running resignation, each id once: grants
// on 7 with resignations of 7 and 9 give "7" and "9".
QStringList StaffManagementController::busyIds() const
{
    QStringList ids = _grants->busyIds();
    for (qint64 id : _resigning) {
        const QString text = QString::number(id);
        if (!ids.contains(text)) ids << text;
    }
    return ids;
}

bool StaffManagementController::isBusy(qint64 staffId) const
{
    return _grants->isBusy(staffId) || _resigning.contains(staffId);
}

void StaffManagementController::setResigning(qint64 staffId, bool on)
{
    // Setting the state a row already has does nothing, so busyIdsChanged is emitted only for a
    // real change.
    if (on == _resigning.contains(staffId)) return;
    if (on)
        _resigning.insert(staffId);
    else
        _resigning.remove(staffId);
    emit busyIdsChanged();
}

void StaffManagementController::fetchData()
{
    _list->refresh();
}

// Finds the user's id for matching the own staff row. No token or no user_id claim gives nullopt.
// A whole number such as 42 is used; a claim of 42.5 or the string "42" fails the number test and
// falls through to the accounts, as does a token that cannot be decoded.
std::optional<qint64> StaffManagementController::currentUserId() const
{
    const std::optional<QString> token = _session.token();
    if (!token) return std::nullopt;
    if (const std::optional<JwtPayload> payload = JwtPayload::decode(*token)) {
        const QJsonValue claim = payload->claims().value(QStringLiteral("user_id"));
        if (claim.isUndefined()) return std::nullopt;
        if (claim.isDouble() && std::trunc(claim.toDouble()) == claim.toDouble()) {
            bool ok = false;
            // The double serves only to test for a whole number. The id is parsed from text, since
            // a double holds integers exactly only up to 2^53.
            const qint64 id = JwtPayload::userIdOf(*token).toLongLong(&ok);
            if (ok) return id;
        }
    }
    // Unreadable or not an integer: the personal account's id stands in.
    for (const Account& account : _session.accounts()) {
        // The first personal account decides: if its id is not a number the result is nullopt, and
        // no further account is tried.
        if (account.type != u"personal") continue;
        bool ok = false;
        const qint64 id = account.accountId.toLongLong(&ok);
        if (!ok) return std::nullopt;
        return id;
    }
    // Unlike nullopt, -1 is a value, so applyOwnRecord still compares it with the rows.
    return -1;
}

// Collects the pages one after another, starting at 1: with totalPages 3 it asks for pages 1, 2
// and 3 and returns their items in that order. A failure on one page ends the whole call, so no
// partial list is returned.
QCoro::Task<QList<Position>> StaffManagementController::allPositions(TenantRepository* tenants, Live live)
{
    // Every position can be granted, not only the first 20.
    QList<Position> all;
    for (int pageNumber = 1;; ++pageNumber) {
        Page<Position> page = co_await live(tenants->getPositionsPage(pageNumber, 20));
        const qsizetype count = page.items.size();
        all << page.items;
        if (isLastPage(PageEnd::AtTotalPages, page, pageNumber, count, 20)) break;
    }
    co_return all;
}

// Replaces the roles and positions of the user's own row with those fetched for the user
// personally, even when these are empty. Other rows stay as the server sent them, and without a
// user id nothing is touched.
void StaffManagementController::applyOwnRecord(QList<TenantStaff>& staff, const Extras& extras)
{
    if (!extras.myUserId) return;
    for (TenantStaff& s : staff) {
        if (s.userId != *extras.myUserId) continue;
        s.userRoles = extras.myRoles;
        s.positions = extras.myPositions;
    }
}

// Page 1 fetches everything the page needs and stores it; later pages fetch staff only. The own
// record may lie on any page, so the replacement is applied on both paths.
QCoro::Task<Page<TenantStaff>> StaffManagementController::loadPage(Live live, int pageNumber, int pageSize)
{
    const qint64 tenantId = currentTenantId(_session, kStaffAccountTexts);
    TenantRepository* tenants = &_tenants;
    // Relies on _extras from the last successful first page, which saves asking again for the
    // roles and the own record.
    if (pageNumber > 1) {
        Page<TenantStaff> page = co_await live(tenants->getTenantStaffsPage(tenantId, pageNumber, pageSize));
        applyOwnRecord(page.items, _extras);
        co_return page;
    }
    // Results gather in this local copy, so a failed or cancelled load leaves the stored roles,
    // positions and extras as they were.
    Extras extras;
    extras.myUserId = currentUserId();

    // All five are asked at once; the staff shows only once all are in.
    QCoro::Task<Page<TenantStaff>> staffTask = tenants->getTenantStaffsPage(tenantId, 1, pageSize);
    QCoro::Task<QList<RoleModel>> rolesTask = tenants->getRoles();
    QCoro::Task<QList<Position>> positionsTask = allPositions(tenants, live);
    QCoro::Task<QJsonObject> infosTask = tenants->getPersonalTenantInfos();
    QCoro::Task<QList<RoleModel>> myRolesTask = tenants->getMyPersonalRoles();
    std::exception_ptr failure;
    // Keeps the first failure in order of awaiting: if the staff and the roles both fail, the
    // staff's error is the one reported. Catching each await separately lets the later tasks still
    // be awaited before the error is rethrown.
    auto keep = [&failure] {
        if (!failure) failure = std::current_exception();
    };
    Page<TenantStaff> page;
    QJsonObject infos;
    // Awaiting in sequence does not make the requests wait for each other: a QCoro task starts
    // running when it is created, so all five are already under way.
    try { page = co_await live(std::move(staffTask)); } catch (...) { keep(); }
    try { extras.roles = co_await live(std::move(rolesTask)); } catch (...) { keep(); }
    // The positions alone may fail: the dialog then has none to offer.
    try { extras.positions = co_await live(std::move(positionsTask)); } catch (...) { extras.positions.clear(); }
    try { infos = co_await live(std::move(infosTask)); } catch (...) { keep(); }
    try { extras.myRoles = co_await live(std::move(myRolesTask)); } catch (...) { keep(); }
    if (failure) std::rethrow_exception(failure);

    // A missing "positions" key, or one that holds no array, yields an empty array, and the own
    // positions are then empty.
    for (const QJsonValue& entry : infos.value(QStringLiteral("positions")).toArray()) {
        try {
            extras.myPositions << Position::fromJson(entry);
        } catch (const std::exception&) {
            // A malformed entry hides nothing else.
        }
    }
    // The positions' catch may have taken the close: nothing is written once the list is cancelled.
    live.check();
    // Nothing is awaited from here to the return, so the extras, the roles and the positions
    // change together. The fields are written before the signals because roleRows and positionRows
    // read them.
    applyOwnRecord(page.items, extras);
    _extras = extras;
    _roles = extras.roles;
    _positions = extras.positions;
    emit rolesChanged();
    emit positionsChanged();
    co_return page;
}

void StaffManagementController::openRoleTag(const QString& roleId, const QString& roleName)
{
    // Text that is no id counts as -1 and so gets the same hint as a built-in role; only ids from
    // 1 up go on to the permissions.
    if (idOf(roleId) < 1) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("此为系统内置身份，无详细权限信息"),
                                          Feedback::SnackbarPlace::Bottom);
        return;
    }
    showRolePermissions(roleId, roleName);
}

void StaffManagementController::showRolePermissions(const QString& roleId, const QString& roleName)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(roleId);
    if (!parsed) {
        logger().warning(QStringLiteral("Role permissions: unreadable role id \"%1\"").arg(roleId));
        return;
    }
    const qint64 id = *parsed;
    runBackground(
        QStringLiteral("Role permissions"),
        [this, id, roleName](Live live) -> QCoro::Task<> {
            const QList<PermissionModel> permissions = co_await live(_tenants.getRolePermissions(id));
            QStringList lines;
            for (const PermissionModel& p : permissions)
                lines << p.description;
            // A role without permissions gets an explanatory text, so the dialog is not blank;
            // otherwise each description takes one line.
            const QString text = lines.isEmpty()
                                     ? QStringLiteral("暂无详细权限描述，此为系统基础角色，拥有默认的基础操作权限。")
                                     : lines.join(QLatin1Char('\n'));
            // The dialog only informs: its cancel text is empty and the answer is not used.
            co_await live(Feedback::instance().confirm(QStringLiteral("权限: ") + roleName, text, QString(),
                                                       QStringLiteral("关闭")));
        },
        ActionOptions::snackbar(QStringLiteral("错误"), QStringLiteral("获取权限失败: ")));
}

// True when the user may manage staff, the row is listed and no change on it runs. Unreadable text
// becomes -1, which no row has, so it gives false.
bool StaffManagementController::canAct(const QString& staffId) const
{
    const qint64 id = idOf(staffId);
    return canManage() && _list->find(id) && !isBusy(id);
}

// A role counts as held in two ways: it is among the row's userRoles, or the row's idType equals
// the role's code. With role 5 of code X, a row whose idType is X has it even when userRoles is
// empty. The second way needs the role to be among the loaded _roles.
bool StaffManagementController::hasRole(const QString& staffId, const QString& roleId) const
{
    const TenantStaff* staff = _list->find(idOf(staffId));
    const qint64 id = idOf(roleId);
    if (!staff) return false;
    if (std::any_of(staff->userRoles.begin(), staff->userRoles.end(), [id](const RoleModel& r) { return r.id == id; }))
        return true;
    const auto role = std::find_if(_roles.begin(), _roles.end(), [id](const RoleModel& r) { return r.id == id; });
    return role != _roles.end() && staff->idType && *staff->idType == role->code;
}

bool StaffManagementController::hasPosition(const QString& staffId, const QString& positionId) const
{
    const TenantStaff* staff = _list->find(idOf(staffId));
    const qint64 id = idOf(positionId);
    return staff && std::any_of(staff->positions.begin(), staff->positions.end(),
                                [id](const Position& p) { return p.id == id; });
}

// The result tells whether the ids were readable and handed on, not whether the server accepted
// the grant; that outcome comes later through the decision's texts. Unticking sends nothing and
// returns false.
bool StaffManagementController::changeRole(const QString& staffId, const QString& roleId, bool ticked)
{
    if (!ticked) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("移除权限功能暂未开放"));
        return false;
    }
    const std::optional<qint64> staff = routeargument::idFromQml(staffId);
    const std::optional<qint64> role = routeargument::idFromQml(roleId);
    if (!staff || !role) {
        logger().warning(QStringLiteral("Role grant: unreadable staff id \"%1\" or role id \"%2\"; nothing sent")
                             .arg(staffId, roleId));
        return false;
    }
    grantRole(*staff, *role);
    return true;
}

bool StaffManagementController::changePosition(const QString& staffId, const QString& positionId, bool ticked)
{
    if (!ticked) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("移除岗位功能暂未开放"));
        return false;
    }
    // The row itself is needed here, unlike for a role: a position is granted to the user id,
    // which only the row links to the staff id. For staff 7 with user 31, the request names 31
    // while row 7 is marked busy.
    const TenantStaff* staff = _list->find(idOf(staffId));
    const std::optional<qint64> position = routeargument::idFromQml(positionId);
    if (!staff || !position) {
        logger().warning(QStringLiteral("Position grant: no listed staff \"%1\" or unreadable position id \"%2\"; "
                                        "nothing sent")
                             .arg(staffId, positionId));
        return false;
    }
    grantPositionToStaff(staff->id, staff->userId, *position);
    return true;
}

// The staff id is both the key under which the row is busy and the id sent. A row with a grant or
// a resignation running is left alone.
void StaffManagementController::grantRole(qint64 staffId, qint64 roleId)
{
    if (isBusy(staffId)) return;
    ReviewDecisions::Texts texts{QStringLiteral("成功"), QStringLiteral("权限授予成功"), QStringLiteral("错误"),
                                 QStringLiteral("授予权限失败: ")};
    runBackground(QStringLiteral("Role grant"), [this, staffId, roleId, texts](Live live) {
        return _grants->decide(
            live, staffId, [this, staffId, roleId] { return _tenants.grantRoleToStaff(staffId, roleId); }, texts);
    });
}

void StaffManagementController::grantPositionToStaff(qint64 staffId, qint64 userId, qint64 positionId)
{
    // The busy state is kept by staff id, although the request below names the user.
    if (isBusy(staffId)) return;
    ReviewDecisions::Texts texts{QStringLiteral("成功"), QStringLiteral("岗位授予成功"), QStringLiteral("错误"),
                                 QStringLiteral("授予岗位失败: ")};
    runBackground(QStringLiteral("Position grant"), [this, staffId, userId, positionId, texts](Live live) {
        return _grants->decide(
            live, staffId, [this, userId, positionId] { return _tenants.grantPositionToUser(userId, positionId); },
            texts);
    });
}

void StaffManagementController::openResignDialog(const QString& staffId)
{
    const TenantStaff* staff = _list->find(idOf(staffId));
    if (!staff || isBusy(staff->id)) return;
    // Id and name are copied out before the question opens, because a refresh during the wait
    // could leave the row pointer dangling.
    const qint64 id = staff->id;
    const QString message =
        trParams(QStringLiteral("confirm_resignation_message"), {{QStringLiteral("name"), staff->nickname}});
    runBackground(QStringLiteral("Resignation question"), [this, id, message](Live live) -> QCoro::Task<> {
        const bool yes = co_await live(Feedback::instance().confirm(tr_(QStringLiteral("confirm_resignation")), message,
                                                                    tr_(QStringLiteral("cancel")),
                                                                    tr_(QStringLiteral("confirm")), true,
                                                                    Feedback::ConfirmTone::Destructive));
        // resign tests the busy state again, since a grant may have started on the row while the
        // question was open.
        if (yes) resign(id);
    });
}

void StaffManagementController::resign(qint64 staffId)
{
    if (isBusy(staffId)) return;
    // Marked before the task starts, so a second call is refused at once and not only when the
    // request is under way.
    setResigning(staffId, true);
    QPointer<StaffManagementController> self = this;
    runBackground(
        QStringLiteral("Resignation"),
        [this, self, staffId](Live live) -> QCoro::Task<> {
            // Its destructor clears the busy mark however the coroutine ends: by success, by an
            // exception or by being destroyed while suspended. In the last case the controller may
            // be gone already, which the QPointer detects.
            struct Release
            {
                QPointer<StaffManagementController> self;
                qint64 id;
                ~Release()
                {
                    if (self) self->setResigning(id, false);
                }
            } release{self, staffId};
            // A failure here skips the success text and the removal, so the row stays listed and
            // is freed again. After a success the removal repeats until it returns false, so a row
            // listed twice under this id goes completely.
            co_await live(_tenants.resignStaff(staffId));
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("操作成功"));
            // Removed here without fetching the list again.
            while (_list->removeById(staffId)) {
            }
        },
        ActionOptions::snackbar(QStringLiteral("错误"), QStringLiteral("操作失败: ")));
}

} // namespace nestvale
