#include "customer_service_controller.h"

#include "models/chat/conversation.h"
#include "platform/async/detached.h"
#include "platform/feedback/feedback.h"
#include "platform/registry/service_registry.h"
#include "repositories/tenant_repository.h"
#include "routes.h"
#include "services/auth_service.h"

#include <QPointer>

namespace nestvale {

CustomerServiceController::CustomerServiceController(TenantRepository& tenants, AuthService& session,
                                                     ServiceRegistry& registry, QVariant argument,
                                                     QObject* parent)
    : Controller(parent), _tenants(tenants), _session(session), _registry(registry),
      _argument(std::move(argument))
{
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
        _isLoading = false;
        emit changed();
        return;
    }
    _tenantId = id.toLongLong();
    _tenant = tenant.value<Tenant>();
    fetchCustomerServiceAgents();
}

void CustomerServiceController::fetchCustomerServiceAgents()
{
    runDetached(fetch(), QStringLiteral("Loading the customer-service agents"));
}

QCoro::Task<> CustomerServiceController::fetch()
{
    QPointer<CustomerServiceController> self(this);
    _isLoading = true;
    _errorText.reset();
    emit changed();
    try {
        QList<CustomerServiceAgentModel> agents = co_await _tenants.getCustomerServices(_tenantId);
        if (!self || isClosed()) co_return;
        _agents = std::move(agents);
    } catch (const std::exception&) {
        if (!self || isClosed()) co_return;
        _errorText = QStringLiteral("加载客服列表失败，请稍后再试。");
    }
    _isLoading = false;
    emit changed();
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
