// Work on the session that is still under way when the session is cleared
// or replaced: it stops at the answer it was waiting for and writes nothing,
// in memory or in the database.
#include "session_fixture.h"

#include <QSignalSpy>

#include <sqlite3.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

using std::chrono::milliseconds;

class SessionRaceTest : public SessionTest
{
protected:
    /// Nothing of a session is left: no token, no account, no stored row or key.
    void expectSignedOut(AuthService& s)
    {
        EXPECT_FALSE(s.token());
        EXPECT_FALSE(s.currentLocalAccount());
        EXPECT_TRUE(s.accounts().isEmpty());
        EXPECT_TRUE(storedAccounts().isEmpty());
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
        EXPECT_EQ(awaitTask(db->getKv("current_account_type")), std::nullopt);
        EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
    }
};

} // namespace

// A sign-in over a signed-in session, and the user signs out while one of
// its answers is still on the way: the sign-out stands at every step.
TEST_F(SessionRaceTest, ASignInEndedByASignOutWritesNothing)
{
    const QStringList requests{
        R"(POST /u/login {"account":"a@b.c","password":"c2VjcmV0","loginChannel":"EMAIL"} as guest)",
        "GET /u/personal/user/infos as sign-in",
        "GET /u/personal/user/infos as sign-in",
        R"(POST /u/switchId {"toId":"7","toIdType":"USER"} as sign-in)",
        "GET /u/personal/user/tenants as sign-in",
    };
    for (int answeredLate = 0; answeredLate < requests.size(); ++answeredLate) {
        SCOPED_TRACE(requests[answeredLate].toStdString());
        begin();
        auto late = [&](int n) { return n == answeredLate ? milliseconds(300) : milliseconds(0); };
        int infos = 0;
        server->on("POST", "/u/login", [&](const RecordedRequest&) {
            return envelope(QJsonObject{{"token", userToken("sign-in")}}).after(late(0));
        });
        server->on("GET", "/u/personal/user/infos", [&](const RecordedRequest&) {
            return envelope(QJsonObject{{"id", 7}, {"nickname", "阿明"}}).after(late(1 + infos++));
        });
        server->on("POST", "/u/switchId", [&](const RecordedRequest&) {
            return envelope(QJsonObject{{"token", userToken("user-7")}}).after(late(3));
        });
        server->on("GET", "/u/personal/user/tenants",
                   [&](const RecordedRequest&) { return envelope(pageOf({})).after(late(4)); });
        store({personal(userToken("user-7"))}, "7");
        AuthService& s = startService();
        server->clearRequests();

        auto signIn = s.signIn("a@b.c", "EMAIL", "c2VjcmV0");
        ASSERT_TRUE(server->waitForRequests(answeredLate + 1));
        awaitTask(s.logout());
        const SignInResult result = awaitTask(std::move(signIn));

        EXPECT_EQ(result.outcome, SignInResult::Outcome::Failed);
        EXPECT_EQ(sequence(), requests.mid(0, answeredLate + 1));
        expectSignedOut(s);
    }
}

// The user picks an organisation whose token must be renewed, then, before
// it came, another one: the later choice is the one that stands.
TEST_F(SessionRaceTest, ASwitchOvertakenByAnotherWritesNothing)
{
    serveVerifications({});
    server->on("POST", "/u/switchId", [](const RecordedRequest&) {
        return envelope(QJsonObject{{"token", tenantToken("tenant-3")}}).after(milliseconds(300));
    });
    const QList<Account> stored{personal(userToken("user-7")), organisation("3", std::nullopt),
                                organisation("5", tenantToken("tenant-5"))};
    store(stored, "7");
    AuthService& s = startService();
    Router::instance().push("/somewhere");

    auto toThree = s.switchAccount(s.accounts()[1]);
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_TRUE(awaitTask(s.switchAccount(s.accounts()[2])));
    EXPECT_FALSE(awaitTask(std::move(toThree)));

    EXPECT_EQ(describe(s.currentLocalAccount()), "5/business/机构5/tenant-5");
    EXPECT_EQ(describeToken(s.token()), "tenant-5");
    EXPECT_EQ(s.accounts(), stored);
    EXPECT_EQ(storedAccounts(), stored);
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), "5");
    EXPECT_EQ(awaitTask(db->getKv("current_account_type")), "business");
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
}

TEST_F(SessionRaceTest, ASwitchEndedByASignOutWritesNothing)
{
    serveVerifications({});
    server->on("POST", "/u/switchId", [](const RecordedRequest&) {
        return envelope(QJsonObject{{"token", tenantToken("tenant-3")}}).after(milliseconds(300));
    });
    store({personal(userToken("user-7")), organisation("3", std::nullopt)}, "7");
    AuthService& s = startService();

    auto toThree = s.switchAccount(s.accounts()[1]);
    ASSERT_TRUE(server->waitForRequests(1));
    awaitTask(s.logout());

    EXPECT_FALSE(awaitTask(std::move(toThree)));
    expectSignedOut(s);
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

// The profile page's rename lands while the sign-out runs: the renamed row
// and entry do not come back.
TEST_F(SessionRaceTest, ARenameEndedByASignOutWritesNothing)
{
    store({personal(userToken("user-7"))}, "7");
    AuthService& s = startService();
    QSignalSpy accountsChanged(&s, &AuthService::accountsChanged);
    QSignalSpy currentChanged(&s, &AuthService::currentAccountChanged);

    auto rename = s.updateCurrentAccountInfo("新名字");
    auto signOut = s.logout();
    awaitTask(std::move(rename));
    awaitTask(std::move(signOut));

    expectSignedOut(s);
    // Only the sign-out's own changes.
    EXPECT_EQ(accountsChanged.count(), 1);
    EXPECT_EQ(currentChanged.count(), 1);
}

// The rename is asked for while the sign-out's clear is still under way
// (a reply that came in meanwhile, say): its write would land after the
// clear's deletes and bring the signed-out account back at the next start.
TEST_F(SessionRaceTest, ARenameAskedForWhileTheSignOutClearsWritesNothing)
{
    store({personal(userToken("user-7"))}, "7");
    AuthService& s = startService();

    auto signOut = s.logout();
    auto rename = s.updateCurrentAccountInfo("新名字");
    awaitTask(std::move(signOut));
    awaitTask(std::move(rename));

    expectSignedOut(s);
}

// The store refuses the sign-out's clear: the session stays, and work asked
// for after it writes as usual instead of counting as ended.
TEST_F(SessionRaceTest, ARefusedClearLeavesTheSessionWorking)
{
    store({personal(userToken("user-7"))}, "7");
    AuthService& s = startService();
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("%1/nestvale_db.sqlite").arg(databases)));
    auto exec = [&](const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.constData(), &raw), SQLITE_OK);
        sqlite3_busy_timeout(raw, 2000);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    };
    exec("CREATE TRIGGER refuse_clear BEFORE DELETE ON accounts BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_ANY_THROW(awaitTask(s.logout()));
    exec("DROP TRIGGER refuse_clear");
    awaitTask(s.updateCurrentAccountInfo("新名字"));

    ASSERT_EQ(storedAccounts().size(), 1);
    EXPECT_EQ(storedAccounts().at(0).name, "新名字");
}
