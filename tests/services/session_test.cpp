// The session against a loopback REST server and a real database file:
// restore, sign-in, switch, refresh, sign-out, each with the requests that
// go out.
#include "session_fixture.h"

#include "models/support/oss_address.h"
#include "support/outcome.h"

#include <QSignalSpy>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Adds rows that belong to other features, all owned by user 7 as "personal", so that a test can
// tell what the end of a session removes from what it leaves. The sign-out tests derive from this
// class to reuse both helpers.
class SessionRestoreTest : public SessionTest
{
protected:
    /// A chat, a conversation, a notification and a key of another feature.
    void storeOtherRows()
    {
        // The peer 8 is sender and chat target, and 7 is receiver and owner. expectOtherRowsKept()
        // looks the message up by that same target, owner and owner type, so a change to one of
        // these values must be made in both helpers.
        ChatMessage message;
        message.uuid = "m1";
        message.content = "你好";
        message.sender = message.chatTargetId = "8";
        message.receiver = message.ownerId = "7";
        message.ownerType = "personal";
        message.sendTime = 1'700'000'000'000;
        awaitTask(db->addMessage(message));
        awaitTask(
            db->addOrUpdateConversation(Conversation{"8", std::nullopt, "阿芳", std::nullopt, false, "你好",
                                                     1'700'000'000'000, 1, "m1", "7", "personal"}));
        awaitTask(db->addNotification(Notification{
            "n1", "系统通知", "欢迎", QDateTime::fromSecsSinceEpoch(1'700'000'000), false, "7", "personal"}));
        // expectOtherRowsKept() does not look at this key, because its fate differs between tests:
        // it goes when the session ends, but is still "[]" when the secret store could not be
        // reached. Each test checks it itself.
        awaitTask(db->setKv("custom_navigation_config_3", "[]"));
    }
    void expectOtherRowsKept()
    {
        EXPECT_EQ(awaitTask(db->getMessagesForConversation("8", "7", "personal")).size(), 1);
        EXPECT_TRUE(awaitTask(db->getConversation("8", "7", "personal")).has_value());
        // The watcher gets its first value later, so value() may be read only after hasValue()
        // turns true. The caller owns the returned object, hence the delete at the end. A failed
        // ASSERT_TRUE returns from this helper alone and the calling test runs on.
        auto* notifications = db->watchNotifications("7", "personal", nullptr);
        ASSERT_TRUE(waitUntil([&] { return notifications->hasValue(); }));
        EXPECT_EQ(notifications->value().size(), 1);
        delete notifications;
    }
};

// begin() has just opened a new, empty database file, so init() finds no account to restore. The
// static accessors are checked along with the instance, because other code reads the session
// through them without holding a service.
TEST_F(SessionRestoreTest, FirstRunIsAGuestAndSendsNothing)
{
    AuthService& s = startService();
    EXPECT_EQ(server->requestCount(), 0);
    EXPECT_FALSE(s.token());
    EXPECT_FALSE(s.currentLocalAccount());
    EXPECT_TRUE(s.accounts().isEmpty());
    EXPECT_FALSE(AuthService::currentToken());
    EXPECT_FALSE(AuthService::isCurrentAccountTenant());
}

// The stored key decides first, and a personal account is the fallback. With rows 7 and 3, key "3"
// gives the organisation, while key "99" matches neither and gives 7. The case without a key
// stores the organisation first, which shows that the fallback goes by type and not by position.
TEST_F(SessionRestoreTest, RestoresTheAccountLastSwitchedToOrTheFirstPersonalOne)
{
    // This token has no "exp" claim at all. The last case expects it to be accepted as it is, with
    // no request to renew it.
    const QString noExpiry = jwt({{"jti", "user-forever"}, {"id_type", "USER"}});
    struct Case
    {
        const char* name;
        QList<Account> stored;
        std::optional<QString> currentId;
        QString expectedCurrent;
        QStringList expectedRequests;
    };
    const QList<Case> cases{
        {"the organisation named by the key",
         {personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))},
         "3",
         "3/business/机构3/tenant-3",
         // Sent while the restore runs: it already carries the restored
         // token and goes to the tenant API.
         {"GET /t/tenant/verifications as tenant-3"}},
        {"the key names an account that is gone",
         {personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))},
         "99",
         "7/personal/阿明/user-7",
         {}},
        {"no key",
         {organisation("3", tenantToken("tenant-3")), personal(userToken("user-7"))},
         std::nullopt,
         "7/personal/阿明/user-7",
         {}},
        {"a token without expiry stays in use",
         {personal(noExpiry)},
         "7",
         "7/personal/阿明/user-forever",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case its own server and database file, so rows and requests of the case before
        // cannot leak into its expectations. It has to come before the answers are registered and
        // the rows stored, since it replaces both objects.
        begin();
        // The older record comes first and is REJECTED, the newer one is VERIFIED. Taking the
        // first entry of the answer would therefore fail the status check below.
        serveVerifications({QJsonObject{{"id", 1},
                                        {"createTime", "2024-01-01T00:00:00Z"},
                                        {"updateTime", "2024-01-01T00:00:00Z"},
                                        {"status", "REJECTED"}},
                            QJsonObject{{"id", 2},
                                        {"createTime", "2024-03-01T00:00:00Z"},
                                        {"updateTime", "2024-03-01T00:00:00Z"},
                                        {"status", "VERIFIED"}}});
        store(c.stored, c.currentId);

        // Construction and init() are kept apart here, because the signal spy must be connected
        // before the restore emits its change. startService() would return too late to count it.
        AuthService& s = newService();
        QSignalSpy currentChanges(&s, &AuthService::currentAccountChanged);
        awaitTask(s.init());

        EXPECT_EQ(sequence(), c.expectedRequests);
        EXPECT_EQ(describe(s.currentLocalAccount()), c.expectedCurrent);
        EXPECT_EQ(s.token(), s.currentLocalAccount()->token);
        EXPECT_EQ(currentChanges.count(), 1);
        // The list keeps the stored order even when a later entry becomes current: in the case
        // without a key the organisation stays at index 0 although the personal account is
        // restored.
        EXPECT_EQ(describe(s.accounts()), describe(c.stored));
        // The expectation is read from the described account: "3/business/机构3/tenant-3" contains
        // "business" and means a tenant, "7/personal/阿明/user-7" does not.
        EXPECT_EQ(s.isTenant(), c.expectedCurrent.contains("business"));
        if (s.isTenant()) {
            ASSERT_TRUE(s.tenantVerification());
            EXPECT_EQ(s.tenantVerification()->status, TenantVerificationStatus::verified); // the newest
        } else {
            EXPECT_FALSE(s.tenantVerification());
        }
    }
}

// The current account 7 has no usable token while organisation 3 still holds a good one. The
// restore neither moves on to the organisation nor asks the server for a new token: it clears all
// accounts and leaves a guest.
TEST_F(SessionRestoreTest, ATokenThatCannotServeEndsTheSessionButKeepsTheChats)
{
    struct Case
    {
        const char* name;
        std::optional<QString> token;
    };
    const QList<Case> cases{
        {"expired", userToken("user-7", anHourAgo())},
        {"not a token", QStringLiteral("opaque-session-token")},
        {"absent", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        store({personal(c.token), organisation("3", tenantToken("tenant-3"))}, "7");
        storeOtherRows();

        AuthService& s = startService();

        EXPECT_EQ(server->requestCount(), 0);
        EXPECT_FALSE(s.token());
        EXPECT_FALSE(s.currentLocalAccount());
        EXPECT_TRUE(s.accounts().isEmpty());
        EXPECT_TRUE(storedAccounts().isEmpty());
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
        // The navigation setting goes together with the accounts, unlike the chat rows checked
        // next.
        EXPECT_EQ(awaitTask(db->getKv("custom_navigation_config_3")), std::nullopt);
        expectOtherRowsKept();
    }
}

// A token that cannot be read now is not the same as one that is absent. An absent token ends the
// session and deletes the accounts; here the rows and keys must survive, because the token may be
// readable again at the next start.
TEST_F(SessionRestoreTest, ASecretStoreThatDoesNotAnswerKeepsTheAccountsForALaterRun)
{
    store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))}, "3");
    storeOtherRows();

    // The next start finds the keyring locked.
    db.reset();
    // The counter is not advanced, so this opens the same file again with another secret store. A
    // new number would give an empty database and the test would prove nothing about kept rows.
    db = openDatabase(databases, std::make_shared<UnavailableSecretStore>());
    AuthService& s = startService();

    EXPECT_EQ(server->requestCount(), 0);
    EXPECT_FALSE(s.token());
    EXPECT_FALSE(s.currentLocalAccount());
    EXPECT_TRUE(s.accounts().isEmpty());
    EXPECT_FALSE(AuthService::currentToken());
    // The rows are still listed, but without tokens, since the key that reads them is out of
    // reach. The stored tokens themselves are untouched, as the second start below shows by
    // getting tenant-3 back.
    EXPECT_EQ(describe(storedAccounts()),
              (QStringList{"7/personal/阿明/no token", "3/business/机构3/no token"}));
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("3"));
    EXPECT_EQ(awaitTask(db->getKv("custom_navigation_config_3")), QString("[]"));
    expectOtherRowsKept();

    // The start after that reaches the keyring again: the session is back.
    service.reset();
    // The service was built on this database, so it is destroyed before the database is closed and
    // opened again.
    db.reset();
    db = openDatabase(databases);
    // Restoring an organisation asks the tenant API for its verifications, so an answer is needed
    // here. The start before ended as a guest and sent no request.
    serveVerifications({});
    // The reference s belongs to the service destroyed above, so the checks from here on go
    // through the new one.
    AuthService& again = startService();
    EXPECT_EQ(describe(again.currentLocalAccount()), "3/business/机构3/tenant-3");
    EXPECT_EQ(describeToken(again.token()), "tenant-3");
    EXPECT_EQ(awaitTask(db->getKv("custom_navigation_config_3")), QString("[]"));
}

// --- sign-in -----------------------------------------------------------------------

class SessionStartTest : public SessionTest
{
};

// Follows one complete start of a session: the temporary account, the user, a token for each
// account, the stored rows, and at last the switch to the personal account and the dashboard.
TEST_F(SessionStartTest, SignInBuildsThePersonalAndOrganisationAccountsWithTheirOwnTokens)
{
    serveUser();
    serveTokens();
    serveTenants({{3, "街坊会"}, {5, "平台"}});
    Router::instance().push("/selection");
    AuthService& s = startService();
    QStringList currentSeen;
    QObject watcher; // the fixture's service outlives this test's locals
    // Notes the account and the process-wide token at the moment of the signal, not afterwards. In
    // the second entry the account already holds user-7 while the session still runs on sign-in;
    // the session's token has become user-7 by the time initializeSession() is done.
    QObject::connect(&s, &AuthService::currentAccountChanged, &watcher, [&] {
        currentSeen << describe(s.currentLocalAccount()) + " with " +
                           describeToken(AuthService::currentToken());
    });

    const QString signIn = userToken("sign-in");
    s.setToken(signIn); // as the sign-in page does before it reads the user
    awaitTask(s.initializeSession("7", signIn));

    // All five requests carry the sign-in token, even those sent after user-7 or tenant-3 were
    // received. The new tokens are put into the accounts and not used while the list is still
    // being built.
    EXPECT_EQ(sequence(), (QStringList{
                              R"(GET /u/personal/user/infos as sign-in)",
                              R"(POST /u/switchId {"toId":"7","toIdType":"USER"} as sign-in)",
                              R"(GET /u/personal/user/tenants as sign-in)",
                              R"(POST /u/switchId {"toId":"3","toIdType":"TENANT"} as sign-in)",
                              R"(POST /u/switchId {"toId":"5","toIdType":"TENANT"} as sign-in)",
                          }));
    // The temporary account first (the chat may start for it), then the stored one.
    EXPECT_EQ(currentSeen,
              (QStringList{"7/personal/temp/sign-in with sign-in", "7/personal/阿明/user-7 with sign-in"}));

    const QStringList expected{"7/personal/阿明/user-7", "3/business/街坊会/tenant-3",
                               "5/business/平台/tenant-5"};
    EXPECT_EQ(describe(s.accounts()), expected);
    // Compares whole accounts, not their short descriptions, so the list in memory and the rows
    // must agree in their fields and in their order.
    EXPECT_EQ(storedAccounts(), s.accounts());
    EXPECT_EQ(s.accounts()[0].summary, "个人账户");
    EXPECT_EQ(s.accounts()[0].position, "个人");
    EXPECT_EQ(s.accounts()[0].avatarUrl, "https://img.example/a.png");
    EXPECT_EQ(s.accounts()[2].subtype, "PLATFORM");
    EXPECT_EQ(s.accounts()[2].position, "超级管理员");
    // The organisations served by serveTenants() carry no avatar, so the default address is filled
    // in.
    EXPECT_EQ(s.accounts()[2].avatarUrl, AppConfig::defaultAvatarUrl());
    // The personal token is filed under the user id alone, an organisation's under user id,
    // underscore and organisation id: "7", "7_3" and "7_5". The prefix keeps an organisation apart
    // from a user with the same number.
    EXPECT_EQ(QStringList(s.idTokenMap().keys()).size(), 3);
    EXPECT_TRUE(s.idTokenMap().contains("7") && s.idTokenMap().contains("7_3") &&
                s.idTokenMap().contains("7_5"));
    EXPECT_EQ(s.idTokenMap().value("7_5"), s.accounts()[2].token);

    EXPECT_EQ(describeToken(s.token()), "user-7");
    EXPECT_FALSE(s.isTenant());
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), "7");
    // "/selection" was on the stack before. Having "/dashboard" alone means the stack was
    // replaced, so going back cannot return to the sign-in flow.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
}

TEST_F(SessionStartTest, AnOrganisationWithoutTokenIsKeptAndOneListedTwiceIsStoredOnce)
{
    serveUser();
    // The token request for 5 is answered with an error. That must not fail the whole sign-in: the
    // account is stored without a token, and a later switch to it can ask again.
    serveTokens({"5"});
    // Organisation 3 comes first and third. One entry is expected, in the place of its first
    // appearance, giving the order 7, 3, 5.
    serveTenants({{3, "街坊会"}, {5, "平台"}, {3, "街坊会"}});
    AuthService& s = startService();

    const QString signIn = userToken("sign-in");
    awaitTask(s.initializeSession("7", signIn));

    EXPECT_EQ(describe(storedAccounts()), (QStringList{"7/personal/阿明/user-7", "3/business/街坊会/tenant-3",
                                                       "5/business/平台/no token"}));
    EXPECT_EQ(storedAccounts(), s.accounts());
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
}

// The start is all or nothing. In the second case the user and the personal token arrive before
// the organisations fail, and still no row may be stored and no token may stay behind.
TEST_F(SessionStartTest, AFailedStartLeavesNeitherTheTokenNorTheTemporaryAccount)
{
    struct Case
    {
        const char* name;
        // A function rather than a ready answer, because begin() replaces the server: the answers
        // have to be registered on the new one, after begin() and before the start.
        std::function<void()> serve;
        Outcome outcome;
        QStringList requests;
    };
    const QList<Case> cases{
        {"the user cannot be read",
         [&] { server->on("GET", "/u/personal/user/infos", businessError(401, "令牌无效")); },
         Outcome::business("获取用户信息失败: 令牌无效"),
         {"GET /u/personal/user/infos as sign-in"}},
        {"the organisations cannot be read",
         [&] {
             serveUser();
             serveTokens();
             server->on("GET", "/u/personal/user/tenants",
                        Reply::json(QJsonObject{{"message", "维护中"}}, 503));
         },
         Outcome::api("维护中", 503),
         {"GET /u/personal/user/infos as sign-in",
          R"(POST /u/switchId {"toId":"7","toIdType":"USER"} as sign-in)",
          "GET /u/personal/user/tenants as sign-in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.serve();
        Router::instance().push("/selection");
        AuthService& s = startService();
        const QString signIn = userToken("sign-in");
        s.setToken(signIn);

        EXPECT_EQ(outcomeOf(s.initializeSession("7", signIn)), c.outcome);

        EXPECT_EQ(sequence(), c.requests);
        EXPECT_FALSE(s.token());
        EXPECT_FALSE(AuthService::currentToken());
        EXPECT_FALSE(s.currentLocalAccount());
        EXPECT_TRUE(storedAccounts().isEmpty());
        EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
        // The next request goes out as a guest.
        server->clearRequests();
        // The result is dropped on purpose of the check that follows: what counts is the recorded
        // request, sent to the user API and without a token.
        outcomeOf(api->get("/personal/user/tenants"));
        EXPECT_EQ(sequence(), QStringList{"GET /u/personal/user/tenants as guest"});
    }
}

// --- switching ---------------------------------------------------------------------

class SessionSwitchTest : public SessionTest
{
};

// Four ways in which an organisation's stored token can be unusable. The first is well formed and
// valid for another hour, but its "id_type" is USER, so validity depends on the type as well as on
// the expiry.
TEST_F(SessionSwitchTest, AStaleOrganisationTokenIsRenewedBeforeTheSwitch)
{
    struct Case
    {
        const char* name;
        std::optional<QString> stored;
    };
    const QList<Case> cases{
        {"issued for the personal account", userToken("stale")},
        {"expired", tenantToken("stale", anHourAgo())},
        {"not a token", QStringLiteral("garbage")},
        {"absent", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        serveTokens();
        serveVerifications({});
        store({personal(userToken("user-7")), organisation("3", c.stored)}, "7");
        AuthService& s = startService();
        Router::instance().push("/somewhere");

        EXPECT_TRUE(awaitTask(s.switchAccount(s.accounts()[1])));

        // The renewal goes out with the token of the account being left, user-7, to the user API.
        // The verifications follow with the new token to the tenant API, so the session must have
        // switched between the two requests.
        EXPECT_EQ(sequence(), (QStringList{R"(POST /u/switchId {"toId":"3","toIdType":"TENANT"} as user-7)",
                                           "GET /t/tenant/verifications as tenant-3"}));
        ASSERT_TRUE(s.currentLocalAccount());
        EXPECT_EQ(describe(s.currentLocalAccount()), "3/business/机构3/tenant-3");
        EXPECT_EQ(s.token(), s.currentLocalAccount()->token);
        // The renewed token has to reach four places: the current account, the list, the stored
        // row and the token map. A copy left behind would bring the stale token back on a later
        // switch or start.
        EXPECT_EQ(s.accounts()[1], *s.currentLocalAccount());
        EXPECT_EQ(storedAccounts()[1], *s.currentLocalAccount());
        EXPECT_EQ(s.idTokenMap().value("7_3"), s.token());
        EXPECT_TRUE(s.isTenant());
        EXPECT_FALSE(s.tenantVerification());
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), "3");
        EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
    }
}

TEST_F(SessionSwitchTest, NoTokenForTheAccountLeavesEverythingAsItWas)
{
    serveTokens({"3"});
    store({personal(userToken("user-7")), organisation("3", std::nullopt)}, "7");
    AuthService& s = startService();
    Router::instance().push("/somewhere");
    // A copy taken before the attempt, so that both the list and the stored rows can be compared
    // with the state before the failed switch.
    const QList<Account> before = s.accounts();

    EXPECT_FALSE(awaitTask(s.switchAccount(s.accounts()[1])));

    // One request and no more: without a token the switch stops before it asks for the
    // verifications.
    EXPECT_EQ(sequence(), QStringList{R"(POST /u/switchId {"toId":"3","toIdType":"TENANT"} as user-7)"});
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (QList<QPair<QString, QString>>{{"切换失败", "无法获取账户凭证，请稍后重试。"}}));
    EXPECT_EQ(describe(s.currentLocalAccount()), "7/personal/阿明/user-7");
    EXPECT_EQ(describeToken(s.token()), "user-7");
    EXPECT_EQ(s.accounts(), before);
    EXPECT_EQ(storedAccounts(), before);
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), "7");
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/somewhere"});
}

// Ids are unique within a type only. Both accounts are "7" here, so each lookup, update and
// restore has to compare the type too.
TEST_F(SessionSwitchTest, AUserAndAnOrganisationSharingAnIdAreToldApartByType)
{
    serveTokens();
    serveVerifications({});
    store({personal(userToken("user-7")), organisation("7", tenantToken("tenant-7"))}, "7");
    AuthService& s = startService();
    ASSERT_EQ(describe(s.currentLocalAccount()), "7/personal/阿明/user-7");

    EXPECT_TRUE(awaitTask(s.switchAccount(s.accounts()[1])));
    EXPECT_EQ(describe(s.currentLocalAccount()), "7/business/机构7/tenant-7");
    EXPECT_TRUE(s.isTenant());
    EXPECT_EQ(describeToken(awaitTask(s.getOrFetchTokenForAccount("7", "business"))), "tenant-7");
    EXPECT_EQ(describeToken(awaitTask(s.getOrFetchTokenForAccount("7", "personal"))), "user-7");

    // A name loaded for the personal account does not land on the organisation.
    awaitTask(s.updateCurrentAccountInfo("明仔", "https://img.example/new.png", s.accounts()[0]));
    EXPECT_EQ(describe(s.accounts()), (QStringList{"7/personal/阿明/user-7", "7/business/机构7/tenant-7"}));
    EXPECT_EQ(storedAccounts(), s.accounts());
    awaitTask(s.updateCurrentAccountInfo("街坊会", std::nullopt, s.accounts()[1]));
    EXPECT_EQ(describe(s.accounts()), (QStringList{"7/personal/阿明/user-7", "7/business/街坊会/tenant-7"}));
    EXPECT_EQ(storedAccounts(), s.accounts());

    // The next start restores the organisation, not the user of the same id.
    service.reset();
    // The switch stored the type next to the id. With the id alone, "7" would match the personal
    // account, which is listed first.
    AuthService& again = startService();
    EXPECT_EQ(describe(again.currentLocalAccount()), "7/business/街坊会/tenant-7");
    EXPECT_EQ(describeToken(again.token()), "tenant-7");
}

TEST_F(SessionSwitchTest, ARenameStoresTheAvatarAsAnAddress)
{
    store({personal(userToken("user-7"))}, "7");
    AuthService& s = startService();
    struct Case
    {
        const char* given;
        QString stored;
    };
    // The cases run in one session and build on each other: the refused file address expects b.png
    // because the case before it stored that. Reordering them changes the expected values.
    const Case cases[] = {
        // The server answers a new avatar with its path.
        {"/avatars/u7.png", oss::baseUrl() + "/avatars/u7.png"},
        {"https://img.example/b.png", "https://img.example/b.png"},
        // What cannot load keeps the avatar there is.
        {"file:///home/u/me.png", "https://img.example/b.png"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        awaitTask(s.updateCurrentAccountInfo("阿明", QString::fromUtf8(c.given)));
        EXPECT_EQ(s.currentLocalAccount()->avatarUrl, c.stored);
        EXPECT_EQ(storedAccounts(), s.accounts());
    }
}

TEST_F(SessionSwitchTest, AKeyWrittenWithoutTheTypeRestoresTheFirstAccountOfThatId)
{
    // store() writes the id key but no type key. Both rows match "7", and the first one stored,
    // the personal account, is taken.
    store({personal(userToken("user-7")), organisation("7", tenantToken("tenant-7"))}, "7");
    AuthService& s = startService();
    EXPECT_EQ(describe(s.currentLocalAccount()), "7/personal/阿明/user-7");
}

// --- refresh -----------------------------------------------------------------------

class SessionRefreshTest : public SessionTest
{
};

// During a refresh the entry and the session's token part ways: the account in the list gets
// tenant-3, while the session keeps running on old-tenant-3, which has not expired.
TEST_F(SessionRefreshTest, TheCurrentOrganisationStaysCurrentWithItsNewEntry)
{
    // The answers are registered under "/t" because the current account is an organisation, and
    // its requests go to the tenant API, even those for the personal user.
    serveUser("/t");
    serveTokens({}, "/t");
    serveTenants({{3, "街坊会（新名）"}, {5, "平台"}}, "/t");
    serveVerifications({});
    store({personal(userToken("user-7")), organisation("3", tenantToken("old-tenant-3"))}, "3");
    AuthService& s = startService();
    // The restore has already asked for the verifications. Clearing the record leaves just the
    // refresh's own requests for the comparison.
    server->clearRequests();
    Router::instance().push("/somewhere");

    awaitTask(s.refreshAccounts());

    // Everything goes to the tenant API with the organisation's token.
    EXPECT_EQ(sequence(),
              (QStringList{"GET /t/personal/user/infos as old-tenant-3",
                           R"(POST /t/switchId {"toId":"7","toIdType":"USER"} as old-tenant-3)",
                           "GET /t/personal/user/tenants as old-tenant-3",
                           R"(POST /t/switchId {"toId":"3","toIdType":"TENANT"} as old-tenant-3)",
                           R"(POST /t/switchId {"toId":"5","toIdType":"TENANT"} as old-tenant-3)"}));
    EXPECT_EQ(describe(s.currentLocalAccount()), "3/business/街坊会（新名）/tenant-3");
    EXPECT_EQ(describeToken(s.token()), "old-tenant-3"); // a refresh leaves the session's token
    EXPECT_EQ(storedAccounts(), s.accounts());
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/somewhere"});
}

// The current organisation is missing from the new list, so the session falls back to the personal
// account with the token just fetched: user-7, not the stored old-user-7. Unlike a plain refresh
// this changes the session's token and moves to the dashboard.
TEST_F(SessionRefreshTest, LosingTheCurrentOrganisationSwitchesToThePersonalAccount)
{
    serveUser("/t");
    serveTokens({}, "/t");
    serveTenants({{5, "平台"}}, "/t"); // no longer a member of 3
    serveVerifications({});
    store({personal(userToken("old-user-7")), organisation("3", tenantToken("tenant-3"))}, "3");
    AuthService& s = startService();
    server->clearRequests();
    Router::instance().push("/somewhere");

    awaitTask(s.refreshAccounts());

    EXPECT_EQ(sequence(), (QStringList{"GET /t/personal/user/infos as tenant-3",
                                       R"(POST /t/switchId {"toId":"7","toIdType":"USER"} as tenant-3)",
                                       "GET /t/personal/user/tenants as tenant-3",
                                       R"(POST /t/switchId {"toId":"5","toIdType":"TENANT"} as tenant-3)"}));
    EXPECT_EQ(describe(s.currentLocalAccount()), "7/personal/阿明/user-7");
    EXPECT_EQ(describeToken(s.token()), "user-7");
    EXPECT_FALSE(s.isTenant());
    EXPECT_EQ(describe(storedAccounts()),
              (QStringList{"7/personal/阿明/user-7", "5/business/平台/tenant-5"}));
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), "7");
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});

    // The next request goes to the user API with the personal token.
    server->clearRequests();
    outcomeOf(api->get("/personal/user/infos"));
    EXPECT_EQ(sequence(), QStringList{"GET /u/personal/user/infos as user-7"});
}

TEST_F(SessionRefreshTest, AServiceClosedMidRefreshWritesNothing)
{
    server->on(
        "GET", "/u/personal/user/infos",
        envelope(QJsonObject{{"id", 7}, {"nickname", "新名字"}}).after(std::chrono::milliseconds(200)));
    // The later steps would succeed if they were reached. A refresh that ran on after the service
    // was gone would therefore show up as further requests or as the new name in the row.
    serveTokens();
    serveTenants({});
    store({personal(userToken("user-7"))}, "7");
    AuthService& s = startService();
    auto refresh = s.refreshAccounts();
    // Waits until the request has reached the server, whose answer takes 200 ms. The service is
    // then destroyed while the refresh is surely waiting, not before it has started.
    ASSERT_TRUE(server->waitForRequests(1));
    service.reset();

    // Destroying the service ends the waiting task with an exception. A sign-out is different:
    // there the service lives on and the test awaits the refresh without expecting a throw.
    EXPECT_THROW(awaitTask(std::move(refresh)), std::runtime_error);
    EXPECT_EQ(sequence(), QStringList{"GET /u/personal/user/infos as user-7"});
    EXPECT_EQ(describe(storedAccounts()), QStringList{"7/personal/阿明/user-7"});
}

// The account switcher's pull to refresh still waiting for one of its
// answers when the user signs out: the refresh ends without writing, and the
// next start is a guest's.
TEST_F(SessionRefreshTest, ASignOutDuringARefreshIsNotUndoneByIt)
{
    const QStringList requests{"GET /u/personal/user/infos as user-7",
                               R"(POST /u/switchId {"toId":"7","toIdType":"USER"} as user-7)",
                               "GET /u/personal/user/tenants as user-7",
                               R"(POST /u/switchId {"toId":"3","toIdType":"TENANT"} as user-7)"};
    const auto slow = std::chrono::milliseconds(300);
    // Each round delays a different answer. With answeredLate at 2, the first two are answered at
    // once and the organisations after 300 ms; the test waits for three requests, signs out, and
    // expects exactly those three and not the fourth.
    for (int answeredLate = 0; answeredLate < requests.size(); ++answeredLate) {
        SCOPED_TRACE(requests[answeredLate].toStdString());
        begin();
        auto late = [&](int n) { return n == answeredLate ? slow : std::chrono::milliseconds(0); };
        server->on("GET", "/u/personal/user/infos", [&](const RecordedRequest&) {
            return envelope(QJsonObject{{"id", 7}, {"nickname", "阿明"}}).after(late(0));
        });
        server->on("POST", "/u/switchId", [&](const RecordedRequest& r) {
            // Two steps share this address, so the body decides which one it is: USER is step 1,
            // anything else is the organisation's step 3.
            const bool user = r.json().toObject().value("toIdType") == "USER";
            return envelope(QJsonObject{{"token", user ? userToken("new-user-7") : tenantToken("tenant-3")}})
                .after(late(user ? 1 : 3));
        });
        server->on("GET", "/u/personal/user/tenants", [&](const RecordedRequest&) {
            return envelope(pageOf({QJsonObject{
                       {"id", 3}, {"tenantName", "街坊会"}, {"subtype", "GROUP"}, {"roleName", "超级管理员"}}})).after(late(2));
        });
        store({personal(userToken("user-7"))}, "7");
        AuthService& s = startService();
        server->clearRequests();

        auto refresh = s.refreshAccounts();
        ASSERT_TRUE(server->waitForRequests(answeredLate + 1));
        awaitTask(s.logout());
        awaitTask(std::move(refresh));

        // It stopped at the answer it was waiting for.
        EXPECT_EQ(sequence(), requests.mid(0, answeredLate + 1));
        EXPECT_FALSE(s.token());
        EXPECT_TRUE(s.accounts().isEmpty());
        EXPECT_TRUE(storedAccounts().isEmpty());
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
        EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});

        // Starts again on the same database file, which would reveal an account written after the
        // sign-out. It also replaces the service, so s must not be used any more.
        AuthService& next = startService();
        EXPECT_FALSE(next.isAuthenticated());
        EXPECT_FALSE(next.currentLocalAccount());
    }
}

// --- other accounts ----------------------------------------------------------------

TEST_F(SessionRefreshTest, AnotherAccountsTokenIsRenewedWithoutTouchingTheSession)
{
    serveTokens();
    // Covers the three outcomes for an account that is not current: 5 has a valid token and gets
    // it back without a request, 3 has an expired one and is renewed, and 42 is unknown and yields
    // nothing, also without a request.
    store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3", anHourAgo())),
           organisation("5", tenantToken("fresh-5"))},
          "7");
    AuthService& s = startService();

    EXPECT_EQ(describeToken(awaitTask(s.getOrFetchTokenForAccount("5", "business"))), "fresh-5");
    EXPECT_EQ(describeToken(awaitTask(s.getOrFetchTokenForAccount("3", "business"))), "tenant-3");
    EXPECT_EQ(awaitTask(s.getOrFetchTokenForAccount("42", "business")), std::nullopt);

    EXPECT_EQ(sequence(), QStringList{R"(POST /u/switchId {"toId":"3","toIdType":"TENANT"} as user-7)"});
    EXPECT_EQ(describe(storedAccounts()), (QStringList{"7/personal/阿明/user-7", "3/business/机构3/tenant-3",
                                                       "5/business/机构5/fresh-5"}));
    EXPECT_EQ(storedAccounts(), s.accounts());
    EXPECT_EQ(describeToken(s.token()), "user-7");
    EXPECT_EQ(describe(s.currentLocalAccount()), "7/personal/阿明/user-7");
}

TEST_F(SessionRefreshTest, AnOrganisationOpenedTwiceIsOneAccount)
{
    // The handler reads this flag by reference, so setting it to false later makes the same
    // address refuse the second attempt.
    bool member = true;
    server->on("POST", "/u/switchId", [&](const RecordedRequest&) {
        return member ? envelope(QJsonObject{{"token", tenantToken("tenant-9")}})
                      : businessError(403, "非成员");
    });
    store({personal(userToken("user-7"))}, "7");
    AuthService& s = startService();
    // Name and summary are left unset, which is why the account below shows the fallback texts for
    // both.
    Tenant tenant;
    tenant.id = 9;
    tenant.subtype = "ENTERPRISE";

    awaitTask(s.addNewTenantAccount(tenant));
    member = false;
    awaitTask(s.addNewTenantAccount(tenant));

    // The second time no token came: the one already held stays, in the list as in the row.
    const QStringList expected{"7/personal/阿明/user-7", "9/business/未知服务号/tenant-9"};
    EXPECT_EQ(describe(s.accounts()), expected);
    EXPECT_EQ(storedAccounts(), s.accounts());
    EXPECT_EQ(s.accounts()[1].summary, "暂无简介");
    EXPECT_EQ(s.idTokenMap().value("7_9"), s.accounts()[1].token);

    // Called without an avatar and without naming an account, the update applies to the current
    // one and keeps its picture. The list entry and the row have to follow, or the old name would
    // return.
    awaitTask(s.updateCurrentAccountInfo("明仔"));
    EXPECT_EQ(describe(s.currentLocalAccount()), "7/personal/明仔/user-7");
    EXPECT_EQ(s.currentLocalAccount()->avatarUrl, "https://img.example/a.png");
    EXPECT_EQ(storedAccounts()[0], *s.currentLocalAccount());
    EXPECT_EQ(s.accounts()[0], *s.currentLocalAccount());
}

// --- sign-out ----------------------------------------------------------------------

class SessionEndTest : public SessionRestoreTest
{
};

TEST_F(SessionEndTest, SignOutEndsTheSessionAndForgetsAPendingDeletion)
{
    server->on("POST", "/u/contents/1/like", envelope());
    auto like = [&] { return outcomeOf(api->post("/contents/1/like", std::nullopt, false)); };
    store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))}, "7");
    storeOtherRows();
    AuthService& s = startService();
    // A declined account restore leaves the status behind ...
    s.setUserStatus(QStringLiteral("PRE_DELETED"));
    // The refusal comes from the client itself: the server has recorded no request even after the
    // sign-out below, although it has an answer ready for this path.
    EXPECT_EQ(like(), Outcome::api("账户已注销，无法访问此功能"));
    Router::instance().push("/somewhere");
    // Connected after the status was set above, so the count covers the sign-out's change alone.
    QSignalSpy statusChanges(&s, &AuthService::userStatusChanged);

    awaitTask(s.logout());

    // The sign-out is purely local as well: it clears memory and database without telling the
    // server.
    EXPECT_EQ(server->requestCount(), 0);
    EXPECT_FALSE(s.token());
    EXPECT_FALSE(s.currentLocalAccount());
    EXPECT_TRUE(s.accounts().isEmpty());
    EXPECT_TRUE(s.idTokenMap().isEmpty());
    EXPECT_TRUE(storedAccounts().isEmpty());
    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
    EXPECT_EQ(awaitTask(db->getKv("custom_navigation_config_3")), std::nullopt);
    expectOtherRowsKept();
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});

    // ... which must not refuse whatever comes next.
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_FALSE(AuthService::currentStatus());
    // The same call that was refused before now reaches the server, and goes out as a guest
    // because the token is gone too.
    EXPECT_EQ(like(), Outcome::ok());
    EXPECT_EQ(sequence(), QStringList{"POST /u/contents/1/like as guest"});
}

} // namespace
