#pragma once

#include "models/customer_service_agent_model.h"
#include "models/tenant.h"
#include "platform/controller/controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace nestvale {

class AuthService;
class ServiceRegistry;
class TenantRepository;

/// The customer-service agents of one organisation; picking one opens a
/// chat with that agent speaking for the organisation.
class CustomerServiceController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by CustomerServiceBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    /// Empty when there is none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// Each agent as userId (decimal text), nickname and avatarUri.
    Q_PROPERTY(QVariantList agents READ agentList NOTIFY changed)

public:
    /// `argument` is the route's: a map with "tenantId" (an integer) and "tenant" (a Tenant).
    /// The chat it opens finds the agents in `registry`, tagged with the chat's id.
    CustomerServiceController(TenantRepository& tenants, AuthService& session, ServiceRegistry& registry,
                              QVariant argument, QObject* parent = nullptr);

    bool isLoading() const { return _loading.isOn(); }
    QString errorText() const { return _errorText.value_or(QString()); }
    QVariantList agentList() const;
    const QList<CustomerServiceAgentModel>& agents() const { return _agents; }

    Q_INVOKABLE void fetchCustomerServiceAgents();
    /// Opens the chat with the agent of that user id.
    Q_INVOKABLE void startChatWithAgent(const QString& userId);

signals:
    void changed();

protected:
    void onInit() override;

private:
    QCoro::Task<> fetch(Live live);

    TenantRepository& _tenants;
    AuthService& _session;
    ServiceRegistry& _registry;
    QVariant _argument;
    qint64 _tenantId = 0;
    Tenant _tenant;
    BusyFlag _loading;
    LatestSlot _loadSlot;
    std::optional<QString> _errorText;
    QList<CustomerServiceAgentModel> _agents;
};

} // namespace nestvale
