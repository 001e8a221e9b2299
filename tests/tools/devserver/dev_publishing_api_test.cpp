// The development server's provider search and custom categories, read
// through the app's repositories as the publishing forms read them.
#include "dev_api.h"
#include "dev_publishing_api.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "repositories/auth_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"

#include "support/async.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

class DevPublishingApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        session.install(server);
        area.install(server);
    }
    void TearDown() override { AuthService::clear(); }

    void signIn()
    {
        const ApiResponse reply = awaitTask(
            auth.login("+85260000001", "MOBILE", QString::fromLatin1(QByteArray("Passw0rd!").toBase64())));
        const QString token = reply.data.toObject().value("data").toObject().value("token").toString();
        ASSERT_FALSE(token.isEmpty());
        AuthService::publish(SessionSnapshot{token, std::nullopt, false});
    }
    QStringList names(const TenantPage& page) const
    {
        QStringList out;
        for (const Tenant& t : page.records)
            out << t.tenantName.value_or("?");
        return out;
    }

    DevApi session{SampleData::standard(), TokenIssuer()};
    DevPublishingApi area{session};
    RestServer server;
    ApiClient client{AppConfig(server.baseUrl(), server.baseUrl(), QStringLiteral("wss://127.0.0.1:9"),
                               QStringLiteral("https://127.0.0.1:9"), QStringLiteral("https://127.0.0.1:9")),
                     [] {
                         ApiClient::Settings quiet;
                         quiet.logExchanges = false;
                         return quiet;
                     }()};
    AuthRepository auth{client};
    TenantRepository tenants{client};
    CustomContentCategoryRepository categories{client};
};

TEST_F(DevPublishingApiTest, ProvidersBySubtypeAndNameForSignedInUsersOnly)
{
    TenantSearchFilter organisations;
    organisations.subtype = "ORGANIZATION";
    EXPECT_NE(outcomeOf(tenants.getAllTenants(std::nullopt, 1, organisations)), Outcome::ok());

    signIn();
    const TenantPage all = awaitTask(tenants.getAllTenants(std::nullopt, 1, organisations));
    EXPECT_EQ(all.records.size(), 2);
    for (const Tenant& t : all.records)
        EXPECT_EQ(t.subtype, "ORGANIZATION");
    EXPECT_EQ(all.pageNum, 1);
    EXPECT_EQ(all.totalPages, 1);

    const QString first = all.records.first().tenantName.value_or(QString());
    const TenantPage named = awaitTask(tenants.getAllTenants(first.left(2), 1, organisations));
    EXPECT_TRUE(names(named).contains(first));

    TenantSearchFilter groups;
    groups.subtype = "GROUP";
    const TenantPage none = awaitTask(tenants.getAllTenants(QStringLiteral("没有这个名字"), 1, groups));
    EXPECT_TRUE(none.records.isEmpty());
}

TEST_F(DevPublishingApiTest, AnOrganisationsOwnCategories)
{
    signIn();
    const QList<CustomContentCategory> list =
        awaitTask(categories.getCustomContentCategories(SampleData::kCommunityCentreId));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().id, DevPublishingApi::kStoriesCategoryId);
}

} // namespace
