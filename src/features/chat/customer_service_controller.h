#pragma once

#include "models/customer_service_agent_model.h"
#include "models/tenant.h"
#include "platform/controller/controller.h"
#include "platform/list/paged_list_model.h"

#include <QList>
#include <QString>
#include <QVariant>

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
    /// Set when the page was opened without an organisation to ask about;
    /// nothing is loaded then.
    Q_PROPERTY(QString argumentError READ argumentError CONSTANT)
    /// The agents, one page with all of them (roles: userId in decimal,
    /// nickname, avatarUri, an address: a path under the object store's base).
    Q_PROPERTY(nestvale::ListModelBase* agents READ agentList CONSTANT)

public:
    /// `argument` is the route's: a map with "tenantId" (an integer) and "tenant" (a Tenant).
    /// The chat it opens finds the agents in `registry`, tagged with the chat's id.
    /// Avatar paths are made absolute under `objectStoreBase`.
    CustomerServiceController(TenantRepository& tenants, AuthService& session, ServiceRegistry& registry,
                              QString objectStoreBase, QVariant argument, QObject* parent = nullptr);

    bool isLoading() const { return _agents->loading(); }
    QString argumentError() const { return _argumentError; }
    ListModelBase* agentList() const { return _agents; }
    const QList<CustomerServiceAgentModel>& agents() const { return _agents->items(); }

    Q_INVOKABLE void fetchCustomerServiceAgents();
    /// Opens the chat with the agent of that user id.
    Q_INVOKABLE void startChatWithAgent(const QString& userId);

protected:
    void onInit() override;

private:

    TenantRepository& _tenants;
    AuthService& _session;
    ServiceRegistry& _registry;
    QString _objectStoreBase;
    QVariant _argument;
    qint64 _tenantId = 0;
    Tenant _tenant;
    QString _argumentError;
    PagedListModel<CustomerServiceAgentModel>* _agents = nullptr;
};

} // namespace nestvale
