// The entry page and the sign-in page, driven through their items against
// the loopback server.
#include "auth_fixture.h"

#include "features/auth/login_controller.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Tests start on the entry page as a guest and go to the sign-in page through openLogin. They fill
// the items, press a button and check three things: what the page shows, what the server recorded,
// and what the AuthService holds. A completed sign-in sends "/login", reads "/personal/user/infos"
// with the new token, and ends on the dashboard; a failure at either step keeps the page and shows
// an error line. Tests change an outcome by replacing the reply for one path before the press.
class LoginPageTest : public AppPagesTest
{
protected:
    /// From the entry page to the sign-in page by one of its two options.
    void openLogin(const QString& option = QStringLiteral("passwordOption"))
    {
        tap(option);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/login"; }, 3s));
        settle();
    }
    // Looks the controller up on each call. Leaving the sign-in page and opening it again gives
    // another instance, so don't keep a reference across that navigation.
    LoginController& controller() { return *ServiceRegistry::instance().find<LoginController>(); }
    // Returns the result instead of asserting, so that callers can add the page's error line to
    // the failure text. That line is read only when the assertion fails.
    bool waitForDashboard()
    {
        return waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s);
    }
};

TEST_F(LoginPageTest, EntryPageOffersTheThreeWaysIn)
{
    EXPECT_EQ(textOf("welcomeText"), QString::fromUtf8("歡迎登入栖谷 :)"));
    EXPECT_EQ(textOf("passwordOption"), QString::fromUtf8("用密碼登入"));
    EXPECT_EQ(textOf("captchaOption"), QString::fromUtf8("用驗證碼登入"));
    EXPECT_EQ(textOf("registerOption"), QString::fromUtf8("註冊"));
    // Each option takes 80% of the window's width.
    EXPECT_NEAR(item("passwordOption")->width(), app->window()->width() * 0.8, 1.0);

    tap("registerOption");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/register"; }, 3s));
    // The entry page stays underneath, unlike after a sign-in, which leaves the dashboard alone on
    // the stack.
    EXPECT_EQ(Router::instance().stackNames(), (QStringList{"/selection", "/register"}));
}

TEST_F(LoginPageTest, PasswordSignInStartsTheSessionAndOpensTheDashboard)
{
    openLogin();
    EXPECT_TRUE(isShown("passwordInput"));
    EXPECT_FALSE(isShown("captchaInput"));
    EXPECT_TRUE(isShown("forgotPasswordButton"));

    type("phoneInput", "61234567");
    type("passwordInput", QString::fromUtf8("abc12345"));
    tap("loginButton");
    ASSERT_TRUE(waitForDashboard()) << textOf("errorLine").toStdString();

    const QList<RecordedRequest> logins = server.requestsTo("POST", "/login");
    ASSERT_EQ(logins.size(), 1);
    // The account is the default country code joined to the typed number: +852 and 61234567. The
    // password field carries an encoded form, not the text as typed.
    EXPECT_EQ(
        logins[0].json().toObject(),
        (QJsonObject{{"account", "+85261234567"}, {"password", "YWJjMTIzNDU="}, {"loginChannel", "MOBILE"}}));
    EXPECT_EQ(bearerName(logins[0]), "guest");
    // The user's information is read with the token of the sign-in.
    const QList<RecordedRequest> infos = server.requestsTo("GET", "/personal/user/infos");
    ASSERT_FALSE(infos.isEmpty());
    // "signed-in" is the name serveSignIn gives the token that "/login" answers, so this shows the
    // new token was in use before the user was read.
    EXPECT_EQ(bearerName(infos[0]), "signed-in");

    EXPECT_TRUE(session().isAuthenticated());
    ASSERT_TRUE(session().currentLocalAccount().has_value());
    EXPECT_EQ(session().currentLocalAccount()->accountId, "7");
    EXPECT_EQ(session().userStatus(), std::optional<QString>("NORMAL"));
    // The dashboard replaces the whole stack, so there is no sign-in page left to go back to.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
}

TEST_F(LoginPageTest, TheRequestFollowsTheKindOfSignInAndOfAccount)
{
    // The page signs in with what was typed, unchecked; the server refuses
    // here, so the page stays and each case goes out in turn.
    server.on("POST", "/login", businessError(1001, "密码错误"));
    openLogin();

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        QJsonObject body;
    };
    // The cases share one page and build on each other, so their order matters. The address typed
    // in the third is still there for the fourth; the code 135790 from the fourth is sent again in
    // the fifth; the +853 chosen in the fifth and the password from the third make up the sixth.
    // The channel follows both choices: MOBILE or EMAIL for a password, with CAPTCHA_ in front for
    // a code. An empty number still sends the bare country code.
    const Case cases[] = {
        {"empty phone form", [] {}, {{"account", "+852"}, {"password", ""}, {"loginChannel", "MOBILE"}}},
        {"empty e-mail form",
         [&] { tap("accountKindButton"); },
         {{"account", ""}, {"password", ""}, {"loginChannel", "EMAIL"}}},
        {"password, e-mail",
         [&] {
             type("emailInput", "amy@example.com");
             type("passwordInput", QString::fromUtf8("密碼1a"));
         },
         {{"account", "amy@example.com"}, {"password", "5a+G56K8MWE="}, {"loginChannel", "EMAIL"}}},
        {"code, e-mail",
         [&] {
             tap("captchaSegment");
             type("captchaInput", "135790");
         },
         {{"account", "amy@example.com"}, {"password", "MTM1Nzkw"}, {"loginChannel", "CAPTCHA_EMAIL"}}},
        {"code, phone, +853, number unchecked",
         [&] {
             tap("accountKindButton");
             choose("countryCodeBox", 1);
             type("phoneInput", "1234567");
         },
         {{"account", "+8531234567"}, {"password", "MTM1Nzkw"}, {"loginChannel", "CAPTCHA_MOBILE"}}},
        {"password, phone",
         [&] {
             tap("passwordSegment");
             type("phoneInput", "12345678");
         },
         {{"account", "+85312345678"}, {"password", "5a+G56K8MWE="}, {"loginChannel", "MOBILE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's request to compare with, since the server's record otherwise
        // grows through the loop.
        server.clearRequests();
        c.prepare();
        tap("loginButton");
        ASSERT_TRUE(waitForError());
        ASSERT_EQ(bodiesTo("POST", "/login"), (QList<QJsonObject>{c.body}));
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8("密码错误"));
        EXPECT_FALSE(controller().isLoading());
    }
    EXPECT_FALSE(session().isAuthenticated());
}

TEST_F(LoginPageTest, CodeSignInWithTheCountdown)
{
    openLogin("captchaOption");
    // The entry page's choice set the starting segment.
    EXPECT_TRUE(isShown("captchaInput"));
    EXPECT_FALSE(isShown("passwordInput"));
    EXPECT_FALSE(isShown("forgotPasswordButton"));
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("獲取驗證碼"));

    // A number that is not eight digits asks for nothing, whatever the code.
    choose("countryCodeBox", 3); // +886
    // The last two look right by one measure only: "1234 5678" has eight digits but also a space,
    // and "+1234567" has eight characters but only seven digits.
    for (const char* wrong : {"1234567", "123456789", "1234 5678", "+1234567"}) {
        type("phoneInput", wrong);
        tap("codeButton");
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8("請輸入有效嘅8位香港手機號碼")) << wrong;
    }
    EXPECT_TRUE(server.requestsTo("POST", "/system/captchas").isEmpty());

    choose("countryCodeBox", 0);
    type("phoneInput", "61234567");
    tap("codeButton");
    ASSERT_TRUE(waitUntil([&] { return !textOf("successLine").isEmpty(); }, 5s));
    EXPECT_EQ(textOf("successLine"), QString::fromUtf8("驗證碼已發送"));
    // The error from the refused numbers is gone once a code has been sent.
    EXPECT_TRUE(textOf("errorLine").isEmpty());
    const QList<RecordedRequest> sent = server.requestsTo("POST", "/system/captchas");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json().toObject(), (QJsonObject{{"sendChannel", "SMS"}, {"receiver", "+85261234567"}}));
    EXPECT_EQ(bearerName(sent[0]), "guest");

    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("60秒後重試"));
    EXPECT_FALSE(isEnabled("codeButton"));
    // tap() needs the item to be visible, not enabled, so this really clicks the disabled button;
    // the count of requests shows that the click did nothing.
    tap("codeButton");
    EXPECT_EQ(server.requestsTo("POST", "/system/captchas").size(), 1);

    seconds(1);
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("59秒後重試"));
    // One second has passed already, so 58 more bring the countdown to 1. The button stays
    // disabled at that point and is released by the sixtieth second, not before.
    seconds(58);
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("1秒後重試"));
    EXPECT_FALSE(isEnabled("codeButton"));
    seconds(1);
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("獲取驗證碼"));
    EXPECT_TRUE(isEnabled("codeButton"));
    // The countdown must take its ticker off the clock when it ends.
    EXPECT_EQ(clock->activeTickers(), 0);

    type("captchaInput", "246810");
    tap("loginButton");
    ASSERT_TRUE(waitForDashboard()) << textOf("errorLine").toStdString();
    // The code travels in the "password" field, encoded like a password; only the channel tells
    // the server which of the two it is.
    EXPECT_EQ(bodiesTo("POST", "/login"), (QList<QJsonObject>{{{"account", "+85261234567"},
                                                               {"password", "MjQ2ODEw"},
                                                               {"loginChannel", "CAPTCHA_MOBILE"}}}));
}

TEST_F(LoginPageTest, CodeRequestOutcomes)
{
    openLogin("captchaOption");
    tap("accountKindButton");
    // An address without a dot in its domain fails the page's own check, so the message is there
    // without waiting for a reply.
    type("emailInput", "amy@example");
    tap("codeButton");
    EXPECT_EQ(textOf("errorLine"), QString::fromUtf8("請輸入有效嘅電郵地址"));
    type("emailInput", "amy@example.com");

    struct Case
    {
        const char* name;
        Reply reply;
        const char* error;
    };
    const Case cases[] = {
        {"refused with a reason", businessError(4290, "发送过于频繁"), "发送过于频繁"},
        {"refused without one", businessError(4290), "驗證碼發送失敗"},
        // Raised errors, failed exchanges included, show no detail.
        {"failed exchange", Reply::html("<html>bad gateway</html>", 502), "未知錯誤"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page stays open through all cases with the same address, so each press also shows
        // that the failure before it did not block the button.
        server.on("POST", "/system/captchas", c.reply);
        server.clearRequests();
        tap("codeButton");
        ASSERT_TRUE(waitForError());
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.error));
        EXPECT_EQ(bodiesTo("POST", "/system/captchas"),
                  (QList<QJsonObject>{{{"sendChannel", "EMAIL"}, {"receiver", "amy@example.com"}}}));
        // No countdown after a failure: the button is ready again.
        EXPECT_TRUE(isEnabled("codeButton"));
        EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("獲取驗證碼"));
    }
}

TEST_F(LoginPageTest, ErrorLinesOfAFailedSignIn)
{
    // Unexpired and well formed, but without "user_id": the sign-in gets a token and must then
    // stop at reading the user from it.
    const QString noUserId = jwt({{"id_type", "USER"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
    struct Case
    {
        const char* name;
        Reply login;
        // The reply to the user information request; empty means the normal user is served.
        std::optional<Reply> info;
        const char* error;
    };
    // The cases follow the steps of a sign-in: the refusal or failed exchange of "/login" itself,
    // then an answer without a usable token, then a token without a user, and last a user that
    // can't be read. A failed exchange shows the full error text here, while the code request on
    // the same page shows only a general one.
    const Case cases[] = {
        {"business failure", businessError(1001, "账号或密码错误"), {}, "账号或密码错误"},
        {"business failure without a message", businessError("1001"), {}, "登录失败，请检查您的凭据。"},
        {"failed exchange",
         Reply::html("<html>down</html>", 502),
         {},
         "ApiException: 服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: 502)。 (Status Code: "
         "502)"},
        {"no token", envelope(QJsonObject{{"user", 7}}), {}, "登录成功，但未返回有效的令牌数据。"},
        {"no data", envelope(), {}, "登录成功，但未返回有效的令牌数据。"},
        {"data a text that is no object",
         envelope(QString("[1,2]")),
         {},
         "登录成功，但未返回有效的令牌数据。"},
        {"token without user id",
         envelope(QJsonObject{{"token", noUserId}}),
         {},
         "无法从令牌中解析出用户标识 (user_id)。"},
        {"user information refused", envelope(QJsonObject{{"token", userToken("signed-in")}}),
         businessError(500, "会话无效"), "Exception: 获取用户信息失败: 会话无效"},
    };
    openLogin();
    type("phoneInput", "61234567");
    type("passwordInput", "abc12345");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/login", c.login);
        // Puts the normal user back before a case may replace it, so that no case inherits the
        // user reply of an earlier one.
        serveUser("NORMAL");
        if (c.info) server.on("GET", "/personal/user/infos", *c.info);
        tap("loginButton");
        ASSERT_TRUE(waitForError());
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.error));
        EXPECT_TRUE(textOf("successLine").isEmpty());
        // The page stays, with what was typed, and no token is left behind.
        EXPECT_EQ(currentRoute(), "/login");
        EXPECT_EQ(textOf("phoneInput"), "61234567");
        EXPECT_FALSE(session().isAuthenticated());
        EXPECT_TRUE(isEnabled("loginButton"));
    }
}

TEST_F(LoginPageTest, TokenInsideAJsonTextSignsInLikeAnObject)
{
    const QString token = userToken("signed-in");
    // The data of this reply is a string that holds a JSON object, not the object itself. The page
    // must parse the text to find the token; a text holding something else, such as "[1,2]" in the
    // test above, counts as no token.
    server.on("POST", "/login",
              envelope(QString::fromUtf8(
                  QJsonDocument(QJsonObject{{"token", token}}).toJson(QJsonDocument::Compact))));
    openLogin();
    tap("loginButton");
    ASSERT_TRUE(waitForDashboard()) << textOf("errorLine").toStdString();
    // value(0) gives a default request when the list is empty, where an index would be out of
    // range.
    EXPECT_EQ(bearerName(server.requestsTo("GET", "/personal/user/infos").value(0)), "signed-in");
}

TEST_F(LoginPageTest, SwitchingKindsClearsTheLinesTypingDoesNot)
{
    openLogin("captchaOption");
    // Three digits fail the number check, so the error line appears without a request. The ASSERT
    // leaves only the lambda; the test itself would go on.
    auto provoke = [&] {
        type("phoneInput", "123");
        tap("codeButton");
        ASSERT_FALSE(textOf("errorLine").isEmpty());
    };
    provoke();
    // The number is valid now and the old message still stands: typing alone does not run the
    // check again or clear the line.
    type("phoneInput", "12345678");
    type("captchaInput", "1");
    EXPECT_FALSE(textOf("errorLine").isEmpty());

    tap("passwordSegment");
    EXPECT_TRUE(textOf("errorLine").isEmpty());

    // The code button that provoke() taps belongs to the code segment, so the page has to return
    // there first.
    tap("captchaSegment");
    provoke();
    tap("accountKindButton");
    EXPECT_TRUE(textOf("errorLine").isEmpty());
    EXPECT_TRUE(isShown("emailInput"));
    EXPECT_FALSE(isShown("phoneInput"));
}

TEST_F(LoginPageTest, ASecondTapWhileSigningInIsIgnored)
{
    // The delay must outlast the checks and the second tap, or the first sign-in would be over by
    // then. A refusal is served so that the page stays and the button can be seen to come back.
    server.on("POST", "/login", businessError(1001, "账号或密码错误").after(400ms));
    openLogin();
    tap("loginButton");
    EXPECT_FALSE(isEnabled("loginButton"));
    EXPECT_TRUE(isShown("busyIndicator"));
    tap("loginButton");
    ASSERT_TRUE(waitForError());
    EXPECT_EQ(server.requestsTo("POST", "/login").size(), 1);
    EXPECT_TRUE(isEnabled("loginButton"));
}

TEST_F(LoginPageTest, BackArrowLeavesOnlyAFreshEntryPage)
{
    openLogin("captchaOption");
    // Kept for its address alone, to compare with the later controller; it must not be used once
    // the page is closed.
    LoginController* first = &controller();
    tap("backButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 3s));
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
    // A new controller: it starts again with password sign-in.
    openLogin("passwordOption");
    EXPECT_NE(&controller(), first);
    EXPECT_TRUE(isShown("passwordInput"));

    tap("forgotPasswordButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/forgot-password"; }, 3s));
    EXPECT_EQ(Router::instance().stackNames(), (QStringList{"/selection", "/login", "/forgot-password"}));
}

TEST_F(LoginPageTest, PageClosedMidRequestLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        QString slowPath;
        int requestsBeforeClosing;
    };
    // The number says how many requests must have arrived before the page is closed: one while
    // "/login" is pending, two when "/login" has been answered and the user information is
    // pending.
    const Case cases[] = {{"during the sign-in", "/login", 1},
                          {"during the user information", "/personal/user/infos", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the undelayed replies, so that only the path named by this case is slow.
        serveSignIn();
        if (c.slowPath == "/login")
            server.on("POST", "/login",
                      envelope(QJsonObject{{"token", userToken("signed-in")}}).after(300ms));
        else
            server.on(
                "GET", "/personal/user/infos",
                envelope(QJsonObject{{"id", 7}, {"nickname", "阿明"}, {"status", "NORMAL"}}).after(300ms));
        // waitForRequests has to count from this sign-in; requests left from the case before would
        // let it return too early.
        server.clearRequests();
        openLogin();
        tap("loginButton");
        ASSERT_TRUE(server.waitForRequests(c.requestsBeforeClosing));
        tap("backButton");
        ASSERT_EQ(currentRoute(), "/selection");
        // Twice the reply's delay, so the late answer has arrived before the checks below look for
        // its effects.
        spin(600ms);

        // The abandoned sign-in took no token and started no session.
        EXPECT_FALSE(session().isAuthenticated());
        EXPECT_FALSE(session().currentLocalAccount().has_value());
        // "/switchId" is part of starting the session, so its absence shows that the sign-in went
        // no further after the page closed.
        EXPECT_TRUE(server.requestsTo("POST", "/switchId").isEmpty());
        EXPECT_EQ(currentRoute(), "/selection");
        EXPECT_FALSE(controller().isLoading());
        EXPECT_TRUE(controller().errorMessage().isEmpty());
    }
}

// --- pending deletion ----------------------------------------------------------------

class PendingDeletionTest : public LoginPageTest
{
protected:
    void SetUp() override
    {
        LoginPageTest::SetUp();
        // Must follow the base SetUp, which serves the user as NORMAL; the later reply is the one
        // that counts.
        serveUser("PRE_DELETED");
        server.on("POST", "/personal/user/cancelDelete", envelope());
        openLogin();
        type("phoneInput", "61234567");
        type("passwordInput", "abc12345");
    }
    /// Signs in and waits for the restore dialog.
    void signInToTheDialog()
    {
        tap("loginButton");
        // Launching the app dismissed any open dialog, so the first one to appear is the one this
        // sign-in raised.
        ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 5s));
        settle();
    }
};

TEST_F(PendingDeletionTest, RestoreIsOfferedAndTheSignInWaitsForIt)
{
    signInToTheDialog();
    const Feedback::Request d = dialog();
    EXPECT_EQ(d.title, QString::fromUtf8("恢复账户"));
    EXPECT_EQ(d.message, QString::fromUtf8("您的账户正于注销冷静期，是否需要恢复账户？"));
    EXPECT_EQ(d.cancelText, QString::fromUtf8("取消"));
    EXPECT_EQ(d.confirmText, QString::fromUtf8("恢复"));
    // The page is idle again while the dialog is open; no session yet.
    EXPECT_TRUE(isEnabled("loginButton"));
    EXPECT_EQ(currentRoute(), "/login");
    // The token is held already, because the restore request has to carry it. What has not begun
    // is the session start, which the missing "/switchId" request shows.
    EXPECT_TRUE(session().isAuthenticated());
    EXPECT_EQ(session().userStatus(), std::optional<QString>("PRE_DELETED"));
    EXPECT_TRUE(server.requestsTo("POST", "/switchId").isEmpty());
}

TEST_F(PendingDeletionTest, AcceptedRestoreCancelsTheDeletionAndStartsTheSession)
{
    server.on("POST", "/personal/user/cancelDelete", envelope());
    signInToTheDialog();
    answerDialog(true);
    ASSERT_TRUE(waitForDashboard()) << textOf("errorLine").toStdString();

    const QList<RecordedRequest> cancels = server.requestsTo("POST", "/personal/user/cancelDelete");
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_EQ(bearerName(cancels[0]), "signed-in");
    EXPECT_TRUE(cancels[0].body.isEmpty());
    // The restore clears the status instead of setting it to NORMAL. The server in this test still
    // answers PRE_DELETED for the user, so the cleared value does not come from reading the user
    // again.
    EXPECT_EQ(session().userStatus(), std::nullopt);
    ASSERT_TRUE(session().currentLocalAccount().has_value());
    EXPECT_EQ(session().currentLocalAccount()->accountId, "7");
}

TEST_F(PendingDeletionTest, DeclinedRestoreStillLetsTheUserSignInAgain)
{
    signInToTheDialog();
    answerDialog(false);
    EXPECT_TRUE(server.requestsTo("POST", "/personal/user/cancelDelete").isEmpty());
    // Declining keeps the status that was read, and the page stays ready for another attempt.
    EXPECT_EQ(session().userStatus(), std::optional<QString>("PRE_DELETED"));
    EXPECT_EQ(currentRoute(), "/login");

    // The deletion was cancelled elsewhere meanwhile; the new sign-in goes
    // out and the status it reads replaces the old one.
    serveUser("NORMAL");
    server.on("POST", "/login", envelope(QJsonObject{{"token", userToken("second")}}));
    tap("loginButton");
    ASSERT_TRUE(waitForDashboard()) << textOf("errorLine").toStdString();
    // The record was not cleared, so the count covers the declined sign-in and the new one.
    EXPECT_EQ(server.requestsTo("POST", "/login").size(), 2);
    EXPECT_EQ(session().userStatus(), std::optional<QString>("NORMAL"));
    const QList<RecordedRequest> infos = server.requestsTo("GET", "/personal/user/infos");
    // The first two reads belong to the two sign-ins in order; more may follow, hence no exact
    // count. The second must carry the new token, not the one kept from the declined attempt.
    ASSERT_GE(infos.size(), 2);
    EXPECT_EQ(bearerName(infos[1]), "second");
}

TEST_F(PendingDeletionTest, DeclinedRestoreCanStillBeUndoneByTheLink)
{
    signInToTheDialog();
    answerDialog(false);

    server.on("POST", "/personal/user/cancelDelete", envelope(QJsonValue::Undefined));
    tap("cancelDeactivationLink");
    ASSERT_TRUE(waitForDashboard()) << textOf("errorLine").toStdString();
    const QList<RecordedRequest> cancels = server.requestsTo("POST", "/personal/user/cancelDelete");
    ASSERT_EQ(cancels.size(), 1);
    // The token of the declined sign-in was kept, and the link uses it. That is why the dashboard
    // opens here, while the same link without a sign-in only shows a line.
    EXPECT_EQ(bearerName(cancels[0]), "signed-in");
    EXPECT_EQ(session().userStatus(), std::nullopt);
}

TEST_F(LoginPageTest, CancelLinkOutcomesWithoutASignIn)
{
    struct Case
    {
        const char* name;
        Reply reply;
        const char* error;
        const char* success;
    };
    // A code of 0 counts as success even without a message, and the page then shows its own text.
    // In each case exactly one of the two lines is expected to be filled.
    const Case cases[] = {
        // Without a token the server refuses the request.
        {"refused by the server", Reply::json(QJsonObject{{"code", 401}, {"message", "未登录"}}, 401),
         "ApiException: 未登录 (Status Code: 401)", ""},
        {"business failure", businessError(3001, "账户未处于注销中"), "账户未处于注销中", ""},
        {"business failure without a message", businessError(3001), "取消注销失败", ""},
        // Success without a session to start: the page stays with the line.
        {"success", envelope(), "", "success"},
        {"success without a message", businessError(0), "", "成功取消注销"},
    };
    openLogin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/personal/user/cancelDelete", c.reply);
        server.clearRequests();
        tap("cancelDeactivationLink");
        ASSERT_TRUE(waitUntil(
            [&] { return !textOf("errorLine").isEmpty() || !textOf("successLine").isEmpty(); }, 5s));
        // Both lines are compared, the empty one too: the page is not reopened between cases, so
        // going from a failure to a success must also remove the old error.
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.error));
        EXPECT_EQ(textOf("successLine"), QString::fromUtf8(c.success));
        ASSERT_EQ(server.requestsTo("POST", "/personal/user/cancelDelete").size(), 1);
        EXPECT_EQ(bearerName(server.requestsTo("POST", "/personal/user/cancelDelete")[0]), "guest");
        EXPECT_EQ(currentRoute(), "/login");
    }
}

} // namespace
