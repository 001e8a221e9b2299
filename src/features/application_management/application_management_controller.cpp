/*
 * Loads the organisation's join applications page by page and sends the user's verdict on each to
 * the server. The list pulls its pages through loadPage, which resolves the tenant from the
 * session; the constructor starts no fetch, so loading waits for tabShown or a refresh.
 * processApplication checks the id, the row and the account, then leaves the request to the
 * ReviewDecisions built on the same list.
 */
#include "application_management_controller.h"

#include "features/application_management/tenant_account.h"
#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

namespace nestvale {

ApplicationManagementController::ApplicationManagementController(TenantRepository& tenants, AuthService& session,
                                                                 QString objectStoreBase, QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session)
{
    using A = JoinApplicationModel;
    using R = Role<A>;
    QList<R> roles{
        R{"applicationId", [](const A& a) { return QVariant(QString::number(a.id)); }},
        R{"nickname",
          [](const A& a) {
              // Only an absent nickname gets the translated fallback; one that is present but
              // empty is shown as it is.
              if (a.applyUser.userNickname) return QVariant(*a.applyUser.userNickname);
              return QVariant(tr_(QStringLiteral("unknown_user")));
          }},
        R{"avatarUri",
          [base = std::move(objectStoreBase)](const A& a) {
              return QVariant(oss::mediaAddress(a.applyUser.userAvatarUri.value_or(QString()), base));
          }},
        R{"applyIdType", [](const A& a) { return QVariant(a.applyIdType); }},
    };
    PagedListOptions options;
    options.errorText = [](const std::exception& e) { return errorText(e); };
    _list = new PagedListModel<A>(
        std::move(roles), &A::id,
        [this](Live, int pageNumber, int pageSize) { return loadPage(pageNumber, pageSize); },
        std::move(options), this);
    _decisions = new ReviewDecisions(_list, this);
    // isGroupAccount is computed from the session on each read, so the page learns of a changed
    // account only through this signal.
    connect(&_session, &AuthService::currentAccountChanged, this,
            &ApplicationManagementController::isGroupAccountChanged);
}

void ApplicationManagementController::tabShown()
{
    // The flag is set before the fetch and not reset, so returning to the tab fetches nothing,
    // even after a first load that failed.
    if (_shown) return;
    _shown = true;
    fetchApplications();
}

bool ApplicationManagementController::isGroupAccount() const
{
    const std::optional<Account> account = _session.currentLocalAccount();
    // False without an account or a subtype; the comparison is case-sensitive.
    return account && account->subtype && *account->subtype == u"GROUP";
}

void ApplicationManagementController::fetchApplications()
{
    _list->refresh();
}

QCoro::Task<Page<JoinApplicationModel>> ApplicationManagementController::loadPage(int pageNumber, int pageSize)
{
    // The tenant is resolved again for each page, so a request follows the account that is current
    // at that moment.
    const qint64 tenantId = currentTenantId(
        _session, {QStringLiteral("无法获取当前账户信息，请重新登录。"), QStringLiteral("当前用户不是服务号，无法管理申请。"),
                   QStringLiteral("无效的服务号ID。")});
    co_return co_await _tenants.getJoinApplicationsPage(tenantId, pageNumber, pageSize);
}

void ApplicationManagementController::processApplication(const QString& applicationId, bool approve)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(applicationId);
    // An unreadable id, a decision already running and a row no longer listed are all ignored
    // silently; the account problems below are reported.
    if (!parsed || _decisions->isBusy(*parsed) || !_list->find(*parsed)) return;
    const qint64 id = *parsed;
    // The page offers a group account no approval; nor does this.
    if (approve && isGroupAccount()) return;
    const auto failed = [](const QString& text) {
        Feedback::instance().showSnackbar(QStringLiteral("操作失败"), AppError(text).toString(),
                                          Feedback::SnackbarPlace::Bottom);
    };
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account || account->type != u"business") return failed(QStringLiteral("当前用户不是服务号，无法处理申请。"));
    bool ok = false;
    // The account id is text: "42" becomes 42, while "abc" or an empty text leaves ok false and
    // nothing is sent.
    const qint64 tenantId = account->accountId.toLongLong(&ok);
    if (!ok) return failed(QStringLiteral("无效的服务号ID。"));

    ReviewDecisions::Texts texts{QStringLiteral("操作成功"), QStringLiteral("申请已处理"), QStringLiteral("操作失败"),
                                 QString(), true};
    const QString status = approve ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED");
    // Id, status and tenant are captured by value, so the request keeps the values checked above
    // even if the row or the account changes meanwhile.
    runBackground(QStringLiteral("Join application decision"), [this, id, status, tenantId, texts](Live live) {
        return _decisions->decide(
            live, id, [this, id, status, tenantId] { return _tenants.processJoinApplication(id, status, tenantId); },
            texts);
    });
}

} // namespace nestvale
