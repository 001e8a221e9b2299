/*
 * Loads an organisation's agents into a list and turns a picked agent into a group conversation
 * owned by the current account. onInit checks the route's argument first: either it stores the
 * organisation and starts the load, or it sets an error text that also blocks later fetches.
 * startChatWithAgent works on the rows already loaded, and passes them to the chat through the
 * registry.
 */
#include "customer_service_controller.h"

#include "models/chat/conversation.h"
#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/registry/service_registry.h"
#include "repositories/tenant_repository.h"
#include "features/chat/chat_route.h"
#include "services/auth_service.h"
#include "platform/navigation/route_argument.h"

namespace nestvale {

CustomerServiceController::CustomerServiceController(TenantRepository& tenants, AuthService& session,
                                                     ServiceRegistry& registry, QString objectStoreBase,
                                                     QVariant argument, QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session), _registry(registry),
      _objectStoreBase(std::move(objectStoreBase)), _argument(std::move(argument))
{
    PagedListOptions options;
    options.errorText = [](const std::exception&) { return QStringLiteral("加载客服列表失败，请稍后再试。"); };
    _agents = new PagedListModel<CustomerServiceAgentModel>(
        {{"userId", [](const CustomerServiceAgentModel& a) { return QVariant(QString::number(a.userId)); }},
         {"nickname", [](const CustomerServiceAgentModel& a) { return QVariant(a.nickname); }},
         {"avatarUri",
          [base = _objectStoreBase](const CustomerServiceAgentModel& a) {
              return QVariant(oss::mediaAddress(a.avatarUri.value_or(QString()), base));
          }}},
        &CustomerServiceAgentModel::userId,
        // The organisation's agents come whole.
        [this](Live, int, int) -> QCoro::Task<Page<CustomerServiceAgentModel>> {
            // Both values are copied before the await, so the coroutine does not read the
            // controller or the lambda's captures once it has been suspended.
            TenantRepository* tenants = &_tenants;
            const qint64 tenantId = _tenantId;
            QList<CustomerServiceAgentModel> agents = co_await tenants->getCustomerServices(tenantId);
            co_return wholeList(std::move(agents));
        },
        options, this);
}

void CustomerServiceController::onInit()
{
    // An argument that cannot be read as a map gives an empty one, which the check below then
    // rejects.
    const QVariantMap map = _argument.toMap();
    const std::optional<qint64> id = routeargument::integer(_argument, QStringLiteral("tenantId"));
    const QVariant tenant = map.value(QStringLiteral("tenant"));
    // The stored type must be exactly Tenant; a value that is merely convertible is refused like a
    // missing one.
    if (!id || tenant.metaType() != QMetaType::fromType<Tenant>()) {
        _argumentError = QStringLiteral("无法获取服务号信息，请返回重试。");
        return;
    }
    // Set before the fetch, because the list's loader reads _tenantId when it runs.
    _tenantId = *id;
    _tenant = tenant.value<Tenant>();
    fetchCustomerServiceAgents();
}

void CustomerServiceController::fetchCustomerServiceAgents()
{
    if (_argumentError.isEmpty()) _agents->refresh();
}

void CustomerServiceController::startChatWithAgent(const QString& userId)
{
    const QList<CustomerServiceAgentModel>& shown = _agents->items();
    const auto agent = std::find_if(shown.begin(), shown.end(), [&](const CustomerServiceAgentModel& a) {
        return QString::number(a.userId) == userId;
    });
    // An id that is not among the loaded rows ends the call without a message.
    if (agent == shown.end()) return;
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                          QStringLiteral("无法获取当前账户信息，请重新登录。"));
        return;
    }
    Conversation c;
    // Agent 7 of organisation 42 gives "7_42", so the same agent has a separate chat for each
    // organisation. The agents are tagged in the registry with this same text.
    c.chatTargetId = QString::number(agent->userId) + u'_' + QString::number(_tenant.id);
    const QString name = _tenant.tenantName.value_or(QString()) + QStringLiteral(" - ") + agent->nickname;
    c.username = name;
    c.nickname = name;
    // The organisation's record may hold its path (or the account's address).
    const QString avatar = oss::mediaAddress(_tenant.avatarUri.value_or(QString()), _objectStoreBase);
    // Stays unset when no address results, so the conversation has no avatar rather than an empty
    // one.
    if (!avatar.isEmpty()) c.avatarUri = avatar;
    c.isGroup = true;
    // The session list selects conversations by this pair, owner id and owner type.
    c.ownerId = account->accountId;
    c.ownerType = account->type;
    // The chat labels the agents' messages with their nicknames.
    _registry.putTagged(c.chatTargetId, shown);
    // Comes after the tagging, so the agents are registered before the chat route is pushed.
    openChat(c);
}

} // namespace nestvale
