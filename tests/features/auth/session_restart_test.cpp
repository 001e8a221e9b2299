// A sign-in survives a restart of the app (the token read back through the
// system secret store), and signing out leads back to the entry page.
#include "auth_fixture.h"
#include "support/secret_stores.h"


#include <QProcess>
#include <QUuid>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Runs the app twice against one secret store, so the second run has to recover the sign-in from
// what the first left behind. Tests call launch() and shutDown() themselves, since the restart
// happens in the middle of a test.
class SessionRestartTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        // A machine without a secret service skips the test, but with CI set the same lack is a
        // failure, so a misconfigured build cannot pass by quietly leaving the test out.
        if (!secretServiceOnTheBus()) {
            if (qEnvironmentVariableIsEmpty("CI"))
                GTEST_SKIP() << "no secret service on the session bus (run the tests through scripts/test)";
            FAIL() << "no secret service on the session bus";
        }
        // The random suffix keeps this run's token apart from those of other runs, which may use
        // the same system keychain at the same time.
        secrets = systemSecretStore("nestvale-auth-tests-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
        serveSignIn();
    }
    void TearDown() override
    {
        // The app is shut down before its token is removed, so it no longer runs on the store
        // being emptied. GoogleTest calls TearDown after a skipped or failed SetUp too, and then
        // secrets is still null.
        shutDown();
        if (secrets) awaitTask(secrets->remove(AppDatabase::tokenKeyName));
    }

    std::shared_ptr<KeychainSecretStore> secrets;
};

TEST_F(SessionRestartTest, SignInSurvivesARestartAndSignOutLeadsToTheEntryPage)
{
    launch(QStringLiteral("/selection"), secrets);
    tap("passwordOption");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/login"; }, 3s));
    settle();
    type("phoneInput", "61234567");
    type("passwordInput", "abc12345");
    tap("loginButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 10s))
        << textOf("errorLine").toStdString();
    // Read before shutDown(), as it is the value that the second run's token is compared with.
    const std::optional<QString> token = session().token();
    ASSERT_TRUE(token.has_value());
    shutDown();

    // The next run: the same database file and secret store, a new process state.
    server.clearRequests();
    launch(QStringLiteral("/dashboard"), secrets);
    EXPECT_EQ(session().token(), token);
    ASSERT_TRUE(session().currentLocalAccount().has_value());
    EXPECT_EQ(session().currentLocalAccount()->accountId, "7");
    EXPECT_EQ(session().currentLocalAccount()->name, QString::fromUtf8("阿明"));
    // The request log was cleared before the second launch, so an empty list means the token came
    // from storage and not from another sign-in.
    EXPECT_TRUE(server.requestsTo("POST", "/login").isEmpty());

    awaitTask(session().logout());
    // The route can name the entry page before its item exists, so the wait also asks for page(),
    // which is dereferenced next.
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == "/selection" && page(); }, 3s));
    EXPECT_EQ(page()->objectName(), "selectionScreen");
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
    EXPECT_FALSE(session().isAuthenticated());
    EXPECT_TRUE(awaitTask(ServiceRegistry::instance().find<AppDatabase>()->getAllAccounts()).isEmpty());
}

} // namespace
