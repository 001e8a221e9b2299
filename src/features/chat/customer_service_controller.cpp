#include "customer_service_controller.h"

#include "models/chat/conversation.h"
#include "platform/feedback/feedback.h"
#include "platform/registry/service_registry.h"
#include "repositories/tenant_repository.h"
#include "routes.h"
#include "services/auth_service.h"

namespace nestvale {

CustomerServiceController::CustomerServiceController(TenantRepository& tenants, AuthService& session,
                                                     ServiceRegistry& registry, QVariant argument,
                                                     QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session), _registry(registry),
      _argument(std::move(argument)), _loading([this] { emit changed(); })
{
    // Loading from the start: the list is fetched as the page opens.
    _loading.set(true);
}

QVariantList CustomerServiceController::agentList() const
{
    QVariantList out;
    for (const CustomerServiceAgentModel& a : _agents)
        out << QVariantMap{{QStringLiteral("userId"), QString::number(a.userId)},
                           {QStringLiteral("nickname"), a.nickname},
                           {QStringLiteral("avatarUri"), a.avatarUri.value_or(QString())}};
    return out;
}

void CustomerServiceController::onInit()
{
    const QVariantMap map = _argument.toMap();
    const QVariant id = map.value(QStringLiteral("tenantId"));
    const QVariant tenant = map.value(QStringLiteral("tenant"));
    const bool isInteger = id.metaType() == QMetaType::fromType<int>() ||
                           id.metaType() == QMetaType::fromType<qint64>() ||
                           id.metaType() == QMetaType::fromType<qlonglong>();
    if (_argument.metaType() != QMetaType::fromType<QVariantMap>() || !isInteger ||
        tenant.metaType() != QMetaType::fromType<Tenant>()) {
        _errorText = QStringLiteral("无法获取服务号信息，请返回重试。");
        _loading.set(false);
        return;
    }
    _tenantId = id.toLongLong();
    _tenant = tenant.value<Tenant>();
    fetchCustomerServiceAgents();
}

void CustomerServiceController::fetchCustomerServiceAgents()
{
    ActionOptions options;
    options.flag = &_loading;
    options.clearMessages = false;
    runLatest(_loadSlot, QStringLiteral("Loading the customer-service agents"),
              [this](Live live) { return fetch(live); }, options);
}

QCoro::Task<> CustomerServiceController::fetch(Live live)
{
    _errorText.reset();
    emit changed();
    try {
        _agents = co_await live(_tenants.getCustomerServices(_tenantId));
    } catch (const std::exception&) {
        _errorText = QStringLiteral("加载客服列表失败，请稍后再试。");
    }
    // The runner lowers the loading flag next, which tells the page.
}

void CustomerServiceController::startChatWithAgent(const QString& userId)
{
    const auto agent = std::find_if(_agents.begin(), _agents.end(), [&](const CustomerServiceAgentModel& a) {
        return QString::number(a.userId) == userId;
    });
    if (agent == _agents.end()) return;
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                          QStringLiteral("无法获取当前账户信息，请重新登录。"));
        return;
    }
    Conversation c;
    c.chatTargetId = QString::number(agent->userId) + u'_' + QString::number(_tenant.id);
    const QString name = _tenant.tenantName.value_or(QString()) + QStringLiteral(" - ") + agent->nickname;
    c.username = name;
    c.nickname = name;
    c.avatarUri = _tenant.avatarUri;
    c.isGroup = true;
    c.ownerId = account->accountId;
    c.ownerType = account->type;
    // The chat labels the agents' messages with their nicknames.
    _registry.putTagged(c.chatTargetId, _agents);
    AppRoutes::openChat(c);
}

} // namespace nestvale
