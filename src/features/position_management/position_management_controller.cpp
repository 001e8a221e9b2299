/*
 * Lists an organisation's positions and creates, renames and deletes them. The list model fetches
 * through a callback that first checks the account, and shows a refusal or failure as its error
 * text. Changes run as background tasks: creating and renaming load the list again afterwards,
 * while deleting takes the row out in place. Built-in positions are turned away before a dialog
 * for editing or deleting opens.
 */
#include "position_management_controller.h"

#include "features/common/organisation_guard.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

PositionManagementController::PositionManagementController(TenantRepository& tenants, AuthService& session,
                                                           QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session)
{
    using R = Role<Position>;
    // The id goes to QML as text because a QML number is a double, which is exact only up to 2^53;
    // the methods below parse it back.
    QList<R> roles{
        R{"positionId", [](const Position& p) { return QVariant(QString::number(p.id)); }},
        R{"positionName", [](const Position& p) { return QVariant(p.positionName); }},
        R{"builtin", [](const Position& p) { return QVariant(p.builtin); }},
    };
    PagedListOptions options;
    options.errorText = [](const std::exception& e) {
        // The guard's text stands alone; a failed request names what failed.
        if (dynamic_cast<const OrganisationAccountRequired*>(&e)) return organisationAccountRequiredText();
        return QStringLiteral("加载岗位列表失败: ") + errorText(e);
    };
    // The id member is the key that find() and removeById() go by. The model is a child of this
    // controller, so the captured pointer holds for as long as the model lives.
    _list = new PagedListModel<Position>(
        std::move(roles), &Position::id,
        [this](Live, int pageNumber, int pageSize) { return loadPage(pageNumber, pageSize); },
        std::move(options), this);
}

void PositionManagementController::onInit()
{
    fetchPositions();
}

void PositionManagementController::fetchPositions()
{
    _list->refresh();
}

QCoro::Task<Page<Position>> PositionManagementController::loadPage(int, int)
{
    // The exception ends up in the list's errorText callback, which recognises the type and shows
    // the guard's text without the loading prefix.
    if (!organisationAccountIsCurrent(_session)) throw OrganisationAccountRequired();
    // One request for the whole list ("paginationNeeded" false): with pages,
    // a row removed in place would shift the next page past one entry.
    co_return wholeList(co_await _tenants.getPositions());
}

// False means only that the name was blank and can be corrected. True does not mean saved: it is
// also returned when the account is refused, and a request's outcome is told later by a snackbar.
bool PositionManagementController::saveName(const QString& positionId, const QString& name)
{
    if (!organisationAccountIsCurrent(_session)) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), organisationAccountRequiredText());
        return true;
    }
    // Trimmed before the test, so a name of three spaces is refused as empty and " Cashier " is
    // sent as "Cashier".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("岗位名称不能为空"));
        return false;
    }
    // An empty id stands for a new position; otherwise the text must parse as an id for a rename
    // to be sent.
    if (positionId.isEmpty())
        createPosition(trimmed);
    else if (const std::optional<qint64> id = routeargument::idFromQml(positionId))
        updatePosition(*id, trimmed);
    return true;
}

// Answers whether the edit dialog may open. An id that does not parse or is no longer in the list
// gives false without a message; a built-in position gives false with one.
bool PositionManagementController::openUpdateDialog(const QString& positionId)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(positionId);
    const Position* position = parsed ? _list->find(*parsed) : nullptr;
    if (!position) return false;
    if (position->builtin) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("内置岗位不能被编辑"));
        return false;
    }
    return true;
}

void PositionManagementController::openDeleteDialog(const QString& positionId)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(positionId);
    // The pointer leads into the model's own rows, so it is used only before anything is awaited.
    const Position* position = parsed ? _list->find(*parsed) : nullptr;
    if (!position) return;
    if (position->builtin) {
        Feedback::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("内置岗位不能被删除"));
        return;
    }
    // Id and message are copied out first: the list may be reloaded while the question is open,
    // and the row pointer could then dangle.
    const qint64 id = position->id;
    const QString message = QStringLiteral("您确定要删除岗位 \"") + position->positionName + QStringLiteral("\" 吗？");
    runBackground(QStringLiteral("Position deletion question"), [this, id, message](Live live) -> QCoro::Task<> {
        const bool yes = co_await live(Feedback::instance().confirm(
            QStringLiteral("确认删除"), message, QStringLiteral("取消"), QStringLiteral("删除"), true,
            Feedback::ConfirmTone::Destructive));
        // Deletion starts as a task of its own, so its failure gets the snackbar set up in
        // deletePosition().
        if (yes) deletePosition(id);
    });
}

void PositionManagementController::createPosition(const QString& name)
{
    runBackground(
        QStringLiteral("Position creation"),
        [this, name](Live live) -> QCoro::Task<> {
            // A failed request throws here, which skips the success message and the reload; the
            // options below then supply the failure text.
            co_await live(_tenants.createPosition(name));
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("岗位创建成功"));
            // The reply is not used for the new row, so the list is fetched again to get the
            // position with its server id.
            fetchPositions();
        },
        ActionOptions::snackbar(QStringLiteral("失败"), QStringLiteral("创建失败: ")));
}

void PositionManagementController::updatePosition(qint64 id, const QString& name)
{
    runBackground(
        QStringLiteral("Position renaming"),
        [this, id, name](Live live) -> QCoro::Task<> {
            co_await live(_tenants.updatePosition(id, name));
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("岗位更新成功"));
            // The new name is not written into the row; the reload brings it from the server.
            fetchPositions();
        },
        ActionOptions::snackbar(QStringLiteral("失败"), QStringLiteral("更新失败: ")));
}

void PositionManagementController::deletePosition(qint64 id)
{
    runBackground(
        QStringLiteral("Position deletion"),
        [this, id](Live live) -> QCoro::Task<> {
            // The row goes only after the server has accepted the deletion, so a failure leaves
            // the list as it was.
            co_await live(_tenants.deletePosition(id));
            Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("岗位删除成功"));
            // Repeats until no row has this id: with two rows of id 7, two calls remove them and
            // the third returns false. No reload is needed, because the list was fetched whole and
            // has no later page to shift.
            while (_list->removeById(id)) {
            }
        },
        ActionOptions::snackbar(QStringLiteral("失败"), QStringLiteral("删除失败: ")));
}

} // namespace nestvale
