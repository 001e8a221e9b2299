// The registration page, driven through its items against the loopback server.
#include "auth_fixture.h"

#include "features/auth/register_controller.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the registration page by typing and tapping, then compares what it shows with what the
// loopback server received. SetUp installs a plain success reply for registrations and opens the
// page, so a test starts on a fresh form and replaces a reply where it needs another outcome. The
// usual path is fillPhoneForm, a deviation, a tap, then a check of the route, the messages or the
// recorded requests. Table-driven tests either reopen the page per case or keep it open on purpose
// to show that typed values survive. The controller goes away with its page, so leaving the page
// is what resets the form.
class RegisterPageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        AppPagesTest::SetUp();
        server.on("POST", "/user/registrations", envelope());
        openRegister();
    }

    /// A fresh registration page over the entry page.
    void openRegister()
    {
        // Going back first discards the open page and its controller; without this step a second
        // call would carry over the previous case's values and errors.
        if (Router::instance().currentRoute() == "/register") tap("backButton");
        ASSERT_EQ(currentRoute(), "/selection");
        tap("registerOption");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/register"; }, 3s));
        settle();
    }
    // Fills a form that passes the checks, so a test can spoil a single thing. Call it once per
    // fresh page: the last step toggles the terms box, and a second call would untick it.
    void fillPhoneForm()
    {
        type("phoneInput", "61234567");
        type("passwordInput", "abc12345");
        type("confirmPasswordInput", "abc12345");
        type("captchaInput", "864209");
        tap("agreeTermsBox");
    }
    QVariantMap fieldErrors() { return controller().fieldErrors(); }
    // Valid only while the page is open, because the instance is dropped on leaving. Fetch it anew
    // after openRegister instead of keeping the reference.
    RegisterController& controller() { return *ServiceRegistry::instance().find<RegisterController>(); }
};

TEST_F(RegisterPageTest, RegistersByPhoneThenSignsInAndOpensTheDashboard)
{
    EXPECT_EQ(textOf("codeSectionTitle"), QString::fromUtf8("短訊驗證碼"));
    fillPhoneForm();
    tap("registerButton");
    // The route changes only after two exchanges, registration and then sign-in, hence the longer
    // wait; on failure the page's own error text is printed.
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s))
        << textOf("errorLine").toStdString();

    // The code goes as typed, the password as Base64, and the sign-in reuses both.
    EXPECT_EQ(bodiesTo("POST", "/user/registrations"), (QList<QJsonObject>{{{"account", "+85261234567"},
                                                                            {"password", "YWJjMTIzNDU="},
                                                                            {"captcha", "864209"},
                                                                            {"registerChannel", "MOBILE"}}}));
    EXPECT_EQ(bodiesTo("POST", "/login"),
              (QList<QJsonObject>{
                  {{"account", "+85261234567"}, {"password", "YWJjMTIzNDU="}, {"loginChannel", "MOBILE"}}}));
    // A single entry means the entry page and the registration page are both gone, so going back
    // cannot return to the form.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
    ASSERT_TRUE(session().currentLocalAccount().has_value());
    EXPECT_EQ(session().currentLocalAccount()->accountId, "7");
}

TEST_F(RegisterPageTest, ByEmailUsesTheEmailTabsValuesAndKeepsThePhoneTabs)
{
    type("phoneInput", "61234567");
    tap("emailTab");
    EXPECT_EQ(textOf("codeSectionTitle"), QString::fromUtf8("電郵驗證碼"));
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("獲取電郵驗證碼"));
    type("emailInput", "amy@example.com");
    // The longest password allowed. Its 15 bytes encode to 20 Base64 characters without padding,
    // while the 8 bytes of abc12345 give 12 characters ending in one "=".
    type("passwordInput", "Passw0rdPassw0r"); // 15 characters
    type("confirmPasswordInput", "Passw0rdPassw0r");
    type("captchaInput", "111222");
    tap("agreeTermsBox");
    // A refused sign-in keeps the page open for a while, which lets the phone tab be read after
    // the registration has been sent.
    server.on("POST", "/login", businessError(1, "稍后再试"));
    tap("registerButton");
    ASSERT_TRUE(waitForError());
    EXPECT_EQ(bodiesTo("POST", "/user/registrations"),
              (QList<QJsonObject>{{{"account", "amy@example.com"},
                                   {"password", "UGFzc3cwcmRQYXNzdzBy"},
                                   {"captcha", "111222"},
                                   {"registerChannel", "EMAIL"}}}));
    // value(0) gives an empty object when no sign-in was recorded, so a missing request fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(bodiesTo("POST", "/login").value(0).value("loginChannel"), "EMAIL");

    tap("phoneTab");
    EXPECT_EQ(textOf("phoneInput"), "61234567");
}

TEST_F(RegisterPageTest, ChecksRunOnlyOnTapAndStopBeforeAnyRequest)
{
    // Two layers are told apart here: the fields' checks fill the fieldErrors map, and the form
    // check writes the error line. When a field check fails, the error line stays empty.
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        QVariantMap fieldErrors;
        const char* errorLine;
    };
    // The maps are compared whole, so side effects count. Emptying the password yields two
    // entries, because the repetition still holds abc12345 and no longer matches.
    const Case cases[] = {
        {"empty phone",
         [&] { type("phoneInput", ""); },
         {{"phone", QString::fromUtf8("請輸入手機號碼")}},
         ""},
        // The field only asks for a value; the form check asks for eight digits.
        {"seven digits", [&] { type("phoneInput", "6123456"); }, {}, "手机号格式不正确，请输入8位香港手机号"},
        {"nine digits with +886",
         [&] {
             // Entry 3 is +886. Nine digits are refused with the Hong Kong text here too, so the
             // eight-digit rule does not depend on the chosen code.
             choose("countryCodeBox", 3);
             type("phoneInput", "612345678");
         },
         {},
         "手机号格式不正确，请输入8位香港手机号"},
        {"empty e-mail", [&] { tap("emailTab"); }, {{"email", QString::fromUtf8("請輸入電郵地址")}}, ""},
        {"bad e-mail",
         [&] {
             tap("emailTab");
             type("emailInput", "amy@example");
         },
         {{"email", QString::fromUtf8("電郵格式唔正確")}},
         ""},
        {"16 characters",
         [&] {
             // One character over the limit of 15. Both fields get the same text, otherwise the
             // repetition error would join the expected map.
             type("passwordInput", "abcdefgh12345678");
             type("confirmPasswordInput", "abcdefgh12345678");
         },
         {{"password", QString::fromUtf8("密碼長度要係8-15位")}},
         ""},
        {"no digit",
         [&] {
             // Eight letters satisfy the length rule, which leaves the missing digit as the one
             // thing to report.
             type("passwordInput", "abcdefgh");
             type("confirmPasswordInput", "abcdefgh");
         },
         {{"password", QString::fromUtf8("密碼必須包含數字")}},
         ""},
        {"empty password",
         [&] { type("passwordInput", ""); },
         {{"password", QString::fromUtf8("請輸入密碼")},
          {"confirmPassword", QString::fromUtf8("兩次輸入嘅密碼唔一致")}},
         ""},
        {"repetition differs",
         [&] { type("confirmPasswordInput", "abc12346"); },
         {{"confirmPassword", QString::fromUtf8("兩次輸入嘅密碼唔一致")}},
         ""},
        {"no code", [&] { type("captchaInput", ""); }, {{"captcha", QString::fromUtf8("請輸入驗證碼")}}, ""},
        {"terms unticked", [&] { tap("agreeTermsBox"); }, {}, "请同意条款及细则"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRegister();
        fillPhoneForm();
        c.spoil();
        // Nothing is checked before the tap.
        EXPECT_TRUE(fieldErrors().isEmpty());
        tap("registerButton");
        // Read straight after the tap without waiting, since these checks finish before any
        // exchange with the server.
        EXPECT_EQ(fieldErrors(), c.fieldErrors);
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.errorLine));
    }
    // The request log is not cleared between cases, so this one check covers the whole table.
    EXPECT_TRUE(server.requestsTo("POST", "/user/registrations").isEmpty());
}

TEST_F(RegisterPageTest, FormCheckOrderAndTexts)
{
    // The form check on its own, for the steps the fields' checks would
    // otherwise catch first.
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    };
    // The password cases leave the repetition at abc12345, so they break the match as well. "ab1"
    // is reported for its length and "12345678" for its missing letter, which fixes the repetition
    // check after the password's own rules.
    const Case cases[] = {
        {"e-mail",
         [&] {
             tap("emailTab");
             type("emailInput", "amy@");
         },
         "邮箱格式不正确"},
        {"length first", [&] { type("passwordInput", "ab1"); }, "密碼長度要係8-15位"},
        {"letter", [&] { type("passwordInput", "12345678"); }, "密码需包含至少一个英文字母"},
        {"digit", [&] { type("passwordInput", "abcdefgh"); }, "密码需包含至少一个数字"},
        {"repetition", [&] { type("confirmPasswordInput", "abc1234"); }, "两次输入的密码不一致"},
        {"code", [&] { type("captchaInput", ""); }, "请输入验证码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRegister();
        fillPhoneForm();
        c.spoil();
        // Calling validateForm directly skips the fields' checks that a tap on the button would
        // run first.
        EXPECT_FALSE(controller().validateForm());
        EXPECT_EQ(controller().errorMessage(), QString::fromUtf8(c.message));
    }
    // The untouched form must pass; otherwise the cases above could be failing for a reason other
    // than their spoiled value.
    openRegister();
    fillPhoneForm();
    EXPECT_TRUE(controller().validateForm());
    EXPECT_TRUE(controller().errorMessage().isEmpty());
}

TEST_F(RegisterPageTest, CodeRequestsByTabWithOneCountdown)
{
    type("phoneInput", "6123456");
    tap("codeButton");
    EXPECT_EQ(textOf("errorLine"), QString::fromUtf8("请输入有效的8位香港手机号"));

    // Entry 1 is +853. The message shows the code and number with a space between them, while the
    // receiver sent to the server has none.
    choose("countryCodeBox", 1);
    type("phoneInput", "61234567");
    tap("codeButton");
    ASSERT_TRUE(waitUntil([&] { return !textOf("successLine").isEmpty(); }, 5s));
    EXPECT_EQ(textOf("successLine"), QString::fromUtf8("验证码已发送至 +853 61234567"));
    EXPECT_TRUE(textOf("errorLine").isEmpty());
    // Comparing the full list also proves that the seven-digit attempt above sent nothing.
    EXPECT_EQ(bodiesTo("POST", "/system/captchas"),
              (QList<QJsonObject>{{{"sendChannel", "SMS"}, {"receiver", "+85361234567"}}}));
    EXPECT_EQ(textOf("codeButton"), "60s");
    EXPECT_FALSE(isEnabled("codeButton"));

    // The countdown belongs to the page, not to the tab.
    seconds(1);
    tap("emailTab");
    EXPECT_EQ(textOf("codeButton"), "59s");
    EXPECT_FALSE(isEnabled("codeButton"));
    // 1 + 59 seconds complete the 60, and the label returns in the wording of the tab now open.
    seconds(59);
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("獲取電郵驗證碼"));

    type("emailInput", "amy@@example.com");
    tap("codeButton");
    EXPECT_EQ(textOf("errorLine"), QString::fromUtf8("请输入有效的邮箱地址"));
    // The refused address must clear the earlier success text, or the wait below would end at once
    // on the old message.
    EXPECT_TRUE(textOf("successLine").isEmpty());
    type("emailInput", "amy@example.com");
    tap("codeButton");
    ASSERT_TRUE(waitUntil([&] { return !textOf("successLine").isEmpty(); }, 5s));
    EXPECT_EQ(textOf("successLine"), QString::fromUtf8("验证码已成功发送至 amy@example.com"));
    // Index 1 is the second request of the test, so the address with the doubled @ was not sent.
    EXPECT_EQ(bodiesTo("POST", "/system/captchas").value(1),
              (QJsonObject{{"sendChannel", "EMAIL"}, {"receiver", "amy@example.com"}}));
    // A countdown started from the e-mail tab holds back the phone tab too.
    tap("phoneTab");
    EXPECT_EQ(textOf("codeButton"), "60s");
}

TEST_F(RegisterPageTest, FailedCodeRequests)
{
    struct Case
    {
        const char* name;
        bool email;
        Reply reply;
        const char* error;
    };
    // A refusal with a message shows that message; one without falls back to a text for the
    // channel. A dropped connection has a text of its own.
    const Case cases[] = {
        {"SMS refused", false, businessError(4290, "请求过于频繁"), "请求过于频繁"},
        {"SMS refused silently", false, businessError(4290), "短信验证码发送失败"},
        {"e-mail refused silently", true, businessError(4290), "邮箱验证码发送失败"},
        {"failed exchange", true, Reply::closeConnection(), "验证码发送失败，请稍后重试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRegister();
        server.on("POST", "/system/captchas", c.reply);
        if (c.email) {
            tap("emailTab");
            type("emailInput", "amy@example.com");
        } else {
            type("phoneInput", "61234567");
        }
        tap("codeButton");
        ASSERT_TRUE(waitForError());
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.error));
        // A failed request starts no countdown, so the user can try again immediately.
        EXPECT_TRUE(isEnabled("codeButton"));
    }
}

TEST_F(RegisterPageTest, FailedRegistrationsKeepThePageAndItsValues)
{
    // A token that can be read but carries no user_id: the sign-in reply looks successful and
    // still cannot yield an account.
    const QString noUserId = jwt({{"id_type", "USER"}});
    struct Case
    {
        const char* name;
        Reply registration;
        Reply login;
        const char* error;
    };
    // Each case pairs a registration reply with a sign-in reply. Where registration fails, the
    // sign-in reply is a plain success that has no part in the expected error.
    const Case cases[] = {
        {"code 0 as text counts as success", Reply::json(QJsonObject{{"code", "0"}}),
         envelope(QJsonObject{{"token", noUserId}}), "发生未知错误: 无法从令牌中解析出用户标识 (user_id)。"},
        {"refused", businessError(2001, "验证码错误"), envelope(), "验证码错误"},
        {"refused silently", businessError(2001), envelope(), "注册失败"},
        {"failed exchange", Reply::html("<html>oops</html>", 500), envelope(),
         "发生未知错误: ApiException: 服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: 500)。 "
         "(Status Code: 500)"},
        // Registered, but the sign-in gave nothing usable: a JSON text is not read here.
        {"token in a JSON text", envelope(), envelope(QString(R"({"token":"x.y.z"})")),
         "发生未知错误: 注册成功，但自动登录未返回有效的令牌数据。"},
        {"no token", envelope(), envelope(QJsonObject{{"user", 7}}),
         "发生未知错误: 注册成功，但自动登录未返回有效的令牌数据。"},
    };
    // Filled once, outside the loop, because the cases rely on the values surviving the failure
    // before them; refilling would also untick the terms.
    fillPhoneForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/user/registrations", c.registration);
        server.on("POST", "/login", c.login);
        server.clearRequests();
        tap("registerButton");
        ASSERT_TRUE(waitForError());
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.error));
        EXPECT_EQ(currentRoute(), "/register");
        EXPECT_EQ(textOf("phoneInput"), "61234567");
        // The button stays usable after these failures, unlike after a sign-in the server refuses,
        // where it is disabled until the page leaves.
        EXPECT_TRUE(isEnabled("registerButton"));
        EXPECT_FALSE(session().isAuthenticated());
    }
}

TEST_F(RegisterPageTest, FailedAutomaticSignInReturnsToTheEntryPageAfterThreeSeconds)
{
    server.on("POST", "/login", businessError(1001, "账号或密码错误"));
    fillPhoneForm();
    tap("registerButton");
    ASSERT_TRUE(waitForError());
    EXPECT_EQ(textOf("errorLine"), QString::fromUtf8("注册已成功，但自动登录失败。请返回登录页面手动登录。"));
    // The account exists: until the page has gone a second press registers nothing.
    EXPECT_FALSE(isEnabled("registerButton"));
    tap("registerButton");
    EXPECT_EQ(server.requestsTo("POST", "/user/registrations").size(), 1);
    // Two seconds in, the page must still be there; the third triggers the return, and the wait
    // then allows for the page change itself.
    seconds(2);
    EXPECT_EQ(currentRoute(), "/register");
    seconds(1);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 3s));
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/selection"});
}

TEST_F(RegisterPageTest, TermsAndBackKeepEverythingTyped)
{
    fillPhoneForm();
    tap("termsLink");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/terms"; }, 3s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/register"; }, 3s));
    settle();
    EXPECT_EQ(textOf("phoneInput"), "61234567");
    EXPECT_EQ(textOf("captchaInput"), "864209");
    // The controller is checked beside the visible items, so a field that merely looks filled
    // would not pass.
    EXPECT_EQ(controller().phone(), "61234567");
    EXPECT_TRUE(controller().agreeTerms());
    EXPECT_TRUE(item("agreeTermsBox")->property("checked").toBool());
}

TEST_F(RegisterPageTest, PageClosedMidRequestSendsNothingMore)
{
    // The delay keeps the registration unanswered long enough for the page to be closed in
    // between.
    server.on("POST", "/user/registrations", envelope().after(300ms));
    fillPhoneForm();
    tap("registerButton");
    // Leaving before the request has reached the server would test a different situation, so its
    // arrival is awaited first.
    ASSERT_TRUE(server.waitForRequests(1));
    tap("backButton");
    ASSERT_EQ(currentRoute(), "/selection");
    // Twice the 300 ms delay, so the reply has had time to arrive; a surviving handler would have
    // sent the sign-in by then.
    spin(600ms);
    EXPECT_TRUE(server.requestsTo("POST", "/login").isEmpty());
    EXPECT_EQ(currentRoute(), "/selection");
    EXPECT_FALSE(ServiceRegistry::instance().hasInstance<RegisterController>());
}

} // namespace
