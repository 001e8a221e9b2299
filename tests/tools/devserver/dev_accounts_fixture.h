#pragma once

// The development server's accounts on a loopback server, reached through
// the app's own user and organisation repositories with a token of any
// sample user.
#include "dev_api.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/fake_session.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"

#include "support/rest_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace nestvale::test {

class DevAccountsTest : public ::testing::Test
{
protected:
    /// The accounts answer and the demo user is signed in; a test's own
    /// area installs itself on `server` after this.
    void SetUp() override
    {
        AuthService::clear();
        accounts.install(server);
        signInAs(devserver::SampleData::kDemoUserId);
    }
    void TearDown() override { AuthService::clear(); }

    /// The next requests carry a token of this user, for the organisation when given.
    void signInAs(qint64 userId, std::optional<qint64> tenantId = std::nullopt)
    {
        const QString token =
            issuer.issue({userId, tenantId ? QStringLiteral("TENANT") : QStringLiteral("USER"), tenantId});
        AuthService::publish(SessionSnapshot{token, std::nullopt, tenantId.has_value()});
        session.tenant = tenantId.has_value();
    }

    static AppConfig configFor(const QString& base)
    {
        return AppConfig(base, base, "wss://127.0.0.1:9", "https://127.0.0.1:9", "https://127.0.0.1:9");
    }

    devserver::TokenIssuer issuer{QByteArrayLiteral("dev-accounts-test-key")};
    devserver::DevApi accounts{devserver::SampleData::standard(), issuer};
    RestServer server;
    ApiClient client{configFor(server.baseUrl())};
    FakeSession session;
    UserRepository users{client, session};
    TenantRepository tenants{client};
};

} // namespace nestvale::test
