// The password reset page, opened from the sign-in page, against the
// loopback server.
#include "auth_fixture.h"

#include "features/auth/forgot_password_controller.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Each test starts on an open reset page that was reached from the sign-in page, so the stack is
// "/selection", "/login", "/forgot-password". The tests fill the form through its items, press a
// button, then compare the message lines with the requests the loopback server recorded. Replies
// are set per path with server.on, and a later one replaces the earlier. The countdown and the
// delayed return run on the manual clock, so they move only when a test calls seconds().
class ForgotPasswordPageTest : public AppPagesTest
{
protected:
    // The base start-up must come first, since it launches the app on "/selection". The number
    // typed here belongs to the sign-in page; it differs from the one fillPhoneForm uses, so a
    // test can tell whether that page was kept while the reset page lay over it.
    void SetUp() override
    {
        AppPagesTest::SetUp();
        server.on("PUT", "/personal/user/passwords", envelope());
        tap("passwordOption");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/login"; }, 3s));
        settle();
        type("phoneInput", "98765432");
        openReset();
    }
    // Also works when the reset page is already open: it goes back and opens the page again, so a
    // loop over cases gets a fresh form each time. A failed ASSERT in here ends only this helper,
    // not the test that called it.
    void openReset()
    {
        if (Router::instance().currentRoute() == "/forgot-password") tap("backButton");
        ASSERT_EQ(currentRoute(), "/login");
        tap("forgotPasswordButton");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/forgot-password"; }, 3s));
        settle();
    }
    // Every value here passes the form check: eight digits, a code, and a nine-character password
    // with letters and digits that is repeated exactly. A test can therefore spoil one thing and
    // know which check answered.
    void fillPhoneForm(const QString& phone = QStringLiteral("61234567"))
    {
        type("phoneInput", phone);
        type("captchaInput", "531642");
        type("passwordInput", "newpass88");
        type("confirmPasswordInput", "newpass88");
    }
    ForgotPasswordController& controller()
    {
        return *ServiceRegistry::instance().find<ForgotPasswordController>();
    }
    // Waits for any text at all in the line. Where an older message may still stand there, compare
    // the full text instead.
    bool waitForLine(const char* name)
    {
        return waitUntil([&] { return !textOf(name).isEmpty(); }, 5s);
    }
};

TEST_F(ForgotPasswordPageTest, ResetsByPhoneAndReturnsToTheSignInPage)
{
    // Three codes only.
    EXPECT_EQ(item("countryCodeBox")->property("count").toInt(), 3);
    // Entry 1 is +853, as the receiver below shows: the code and the typed 61234567 are joined
    // into +85361234567.
    choose("countryCodeBox", 1);
    fillPhoneForm();

    tap("codeButton");
    ASSERT_TRUE(waitForLine("successLine"));
    EXPECT_EQ(textOf("successLine"), QString::fromUtf8("驗證碼已發送到 +85361234567"));
    EXPECT_EQ(bodiesTo("POST", "/system/captchas"),
              (QList<QJsonObject>{{{"sendChannel", "SMS"}, {"receiver", "+85361234567"}}}));
    EXPECT_EQ(textOf("codeButton"), "60s");
    seconds(60);
    EXPECT_EQ(textOf("codeButton"), QString::fromUtf8("獲取驗證碼"));

    tap("resetButton");
    // The line already held the code-sent message, so the wait asks for the exact text and not
    // merely for some text.
    ASSERT_TRUE(waitUntil([&] { return textOf("successLine") == QString::fromUtf8("密碼重設成功！"); }, 5s));
    const QList<RecordedRequest> resets = server.requestsTo("PUT", "/personal/user/passwords");
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0].json().toObject(), (QJsonObject{{"account", "+85361234567"},
                                                        {"password", "bmV3cGFzczg4"},
                                                        {"captcha", "531642"},
                                                        {"captchaChannel", "SMS"}}));
    // Nothing changes on the device.
    EXPECT_FALSE(session().isAuthenticated());
    // Until the page has gone a second press sends nothing.
    EXPECT_FALSE(isEnabled("resetButton"));
    tap("resetButton");
    EXPECT_EQ(server.requestsTo("PUT", "/personal/user/passwords").size(), 1);

    // The line shows for two seconds, then the sign-in page is back as it was.
    seconds(1);
    EXPECT_EQ(currentRoute(), "/forgot-password");
    seconds(1);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/login"; }, 3s));
    EXPECT_EQ(Router::instance().stackNames(), (QStringList{"/selection", "/login"}));
    // This is the number typed in SetUp, so the page underneath was kept and not built anew.
    EXPECT_EQ(textOf("phoneInput"), "98765432");
}

TEST_F(ForgotPasswordPageTest, ResetsByEmail)
{
    tap("emailTab");
    type("emailInput", "amy@example.com");
    type("captchaInput", "000111");
    type("passwordInput", "abc12345");
    type("confirmPasswordInput", "abc12345");
    // The code was typed before it was asked for; the request body below still carries 000111, so
    // sending a code leaves the field alone.
    tap("codeButton");
    ASSERT_TRUE(waitForLine("successLine"));
    EXPECT_EQ(textOf("successLine"), QString::fromUtf8("驗證碼已發送到 amy@example.com"));
    tap("resetButton");
    ASSERT_TRUE(waitUntil([&] { return textOf("successLine") == QString::fromUtf8("密碼重設成功！"); }, 5s));
    EXPECT_EQ(bodiesTo("PUT", "/personal/user/passwords"),
              (QList<QJsonObject>{{{"account", "amy@example.com"},
                                   {"password", "YWJjMTIzNDU="},
                                   {"captcha", "000111"},
                                   {"captchaChannel", "EMAIL"}}}));
}

TEST_F(ForgotPasswordPageTest, FormCheckStopsAtTheFirstFailure)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    };
    // Each case breaks the valid form in one way to reach one check. For example "abc1234" has a
    // letter and a digit and is repeated correctly, but with seven characters it fails on length
    // alone; "12345678" is long enough and fails only for want of a letter.
    const Case cases[] = {
        {"phone", [&] { type("phoneInput", "6123456"); }, "請輸入有效嘅8位香港手機號碼"},
        {"e-mail",
         [&] {
             tap("emailTab");
             type("emailInput", "amy.example.com");
         },
         "請輸入有效嘅電郵地址"},
        // Only the code is named, though the passwords are also wrong.
        {"code before passwords",
         [&] {
             type("captchaInput", "");
             type("passwordInput", "short");
             type("confirmPasswordInput", "other");
         },
         "請輸入驗證碼"},
        {"length",
         [&] {
             type("passwordInput", "abc1234");
             type("confirmPasswordInput", "abc1234");
         },
         "密碼長度要係8-15位"},
        {"letter",
         [&] {
             type("passwordInput", "12345678");
             type("confirmPasswordInput", "12345678");
         },
         "密碼必須包含英文字母"},
        {"digit",
         [&] {
             type("passwordInput", "abcdefgh");
             type("confirmPasswordInput", "abcdefgh");
         },
         "密碼必須包含數字"},
        {"repetition", [&] { type("confirmPasswordInput", "newpass89"); }, "兩次輸入嘅密碼唔一致"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh page the e-mail case would leave its tab selected for the cases after
        // it.
        openReset();
        fillPhoneForm();
        c.spoil();
        tap("resetButton");
        // No wait is needed: the check runs on the page without a request, so its message is there
        // once tap() has settled.
        EXPECT_EQ(textOf("errorLine"), QString::fromUtf8(c.message));
        EXPECT_TRUE(textOf("successLine").isEmpty());
    }
    EXPECT_TRUE(server.requestsTo("PUT", "/personal/user/passwords").isEmpty());
}

TEST_F(ForgotPasswordPageTest, FailureLines)
{
    const char* apiText =
        "ApiException: 服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: 503)。 (Status Code: 503)";
    struct Case
    {
        const char* name;
        QByteArray method;
        QString path;
        const char* button;
        Reply reply;
        QString error;
    };
    // A refusal shows the server's message, or the page's own text when there is none. A reply
    // that is not JSON raises an error instead, and its whole text follows the "未知錯誤: " prefix.
    const Case cases[] = {
        {"reset refused", "PUT", "/personal/user/passwords", "resetButton",
         businessError(4001, "验证码已过期"), QString::fromUtf8("验证码已过期")},
        {"reset refused silently", "PUT", "/personal/user/passwords", "resetButton", businessError(4001),
         QString::fromUtf8("密碼重設失敗。")},
        {"reset failed exchange", "PUT", "/personal/user/passwords", "resetButton",
         Reply::html("<html>busy</html>", 503), QString::fromUtf8("未知錯誤: ") + QString::fromUtf8(apiText)},
        {"code refused silently", "POST", "/system/captchas", "codeButton", businessError(4290),
         QString::fromUtf8("驗證碼發送失敗")},
        {"code failed exchange", "POST", "/system/captchas", "codeButton",
         Reply::html("<html>busy</html>", 503), QString::fromUtf8("未知錯誤: ") + QString::fromUtf8(apiText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openReset();
        fillPhoneForm();
        server.on(c.method, c.path, c.reply);
        tap(c.button);
        ASSERT_TRUE(waitForLine("errorLine"));
        EXPECT_EQ(textOf("errorLine"), c.error);
        EXPECT_EQ(currentRoute(), "/forgot-password");
        EXPECT_EQ(textOf("phoneInput"), "61234567");
        EXPECT_TRUE(isEnabled(c.button));
    }
}

TEST_F(ForgotPasswordPageTest, PageClosedMidRequestChangesNothing)
{
    // The delay leaves time to close the page while the request is under way.
    server.on("PUT", "/personal/user/passwords", envelope().after(300ms));
    fillPhoneForm();
    tap("resetButton");
    ASSERT_TRUE(server.waitForRequests(1));
    tap("backButton");
    ASSERT_EQ(currentRoute(), "/login");
    spin(600ms);
    // Longer than the two seconds after which a success closes the reset page. Had the late reply
    // started that delay, the sign-in page would be popped here.
    seconds(3);
    // The late success closes nothing: the sign-in page stays.
    EXPECT_EQ(Router::instance().stackNames(), (QStringList{"/selection", "/login"}));
    EXPECT_FALSE(ServiceRegistry::instance().hasInstance<ForgotPasswordController>());
}

} // namespace
