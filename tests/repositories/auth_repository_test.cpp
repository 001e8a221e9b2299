/*
 * Checks sign-in, registration, code, password and account calls in two ways. The table covers the
 * request each call sends and how its answers are read: some operations return the raw reply,
 * while user info and account tokens are unpacked and checked. A separate test then looks at the
 * Authorization header, which depends on the session published through AuthService and not on an
 * argument of the call.
 */
#include "repositories/auth_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Each test gets its own repository, built on the api of RepositoryTest. The session in
// AuthService is not part of this object; a test that needs one publishes it itself.
class AuthRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // Comes first, because api is dereferenced right after it.
        RepositoryTest::SetUp();
        repo = std::make_unique<AuthRepository>(*api);
    }
    std::unique_ptr<AuthRepository> repo;
};

// Shows the HTTP status and the complete body, envelope included, so a caller of the raw
// operations finds code and message there and not just the inner `data`.
QString describeReply(const ApiResponse& r)
{
    return QString::number(r.statusCode) + " " + compact(r.data);
}

// A missing nickname leaves an empty string between two spaces, hence the expected "1  -" for
// {"id": 1}; the dash marks a status that was never set.
QString describeUser(const UserInfo& u)
{
    return QString::number(u.id) + " " + u.nickname + " " + u.status.value_or("-");
}

// For the raw operations a refusal with code 1 is still a success, and the caller has to look at
// the code. An HTTP status of 500 is not passed on like that: it becomes an API error.
TEST_F(AuthRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // The raw-reply operations hand every answer to the caller, refusals included.
    const QList<Answer> rawAnswers{
        {envelope(QJsonObject{{"token", "t"}}), Outcome::ok(),
         R"(200 {"code":0,"data":{"token":"t"},"message":"success"})"},
        {businessError(1, "验证码错误"), Outcome::ok(), R"(200 {"code":1,"message":"验证码错误"})"},
        {Reply::json(QJsonObject{{"message", "服务器忙"}}, 500), Outcome::api("服务器忙", 500)},
    };
    // Put before the server's message if there is one, and before the default text below if not.
    const QString userInfoFailed = QStringLiteral("获取用户信息失败: ");
    // Also used when the code reports success but the reply has no `data`. An empty array or plain
    // text as `data` gets a different message, without the prefix.
    const QString userInfoDefault = QStringLiteral("无法获取用户信息，请稍后重试。");
    // Contains the account id from the call and nothing from the server, so the refusal 无权切换 ends
    // in the same text as a missing token.
    const QString tokenFailed = QStringLiteral("为账户 12 获取Token失败");

    // User info accepts an object or an array, and takes the first entry of an array: ids 1 and 2
    // give user 1. An empty array is a business failure, but an array whose first entry is not an
    // object is a parse error.
    runRows({
        {"login",
         [&] { return summarize(repo->login("+85291234567", "MOBILE", "cGFzcw=="), describeReply); },
         "POST",
         "/login",
         {},
         R"({"account":"+85291234567","password":"cGFzcw==","loginChannel":"MOBILE"})",
         {},
         rawAnswers},
        {"register",
         [&] { return summarize(repo->register_("a@b.hk", "123456", "cGFzcw==", "EMAIL"), describeReply); },
         "POST",
         "/user/registrations",
         {},
         R"({"account":"a@b.hk","password":"cGFzcw==","captcha":"123456","registerChannel":"EMAIL"})",
         {},
         rawAnswers},
        {"sms code",
         [&] { return summarize(repo->sendSmsCode("+85291234567"), describeReply); },
         "POST",
         "/system/captchas",
         {},
         R"({"sendChannel":"SMS","receiver":"+85291234567"})",
         {},
         rawAnswers},
        {"email code",
         [&] { return summarize(repo->sendEmailCode("a@b.hk"), describeReply); },
         "POST",
         "/system/captchas",
         {},
         R"({"sendChannel":"EMAIL","receiver":"a@b.hk"})",
         {},
         rawAnswers},
        {"reset password",
         [&] { return summarize(repo->resetPassword("a@b.hk", "654321", "EMAIL", "bmV3"), describeReply); },
         "PUT",
         "/personal/user/passwords",
         {},
         R"({"account":"a@b.hk","password":"bmV3","captcha":"654321","captchaChannel":"EMAIL"})",
         {},
         rawAnswers},
        {"cancel deactivation",
         [&] { return summarize(repo->cancelDeactivation(), describeReply); },
         "POST",
         "/personal/user/cancelDelete",
         {},
         {},
         QByteArray("application/json"),
         rawAnswers},
        {"user info",
         [&] { return summarize(repo->getUserInfo(), describeUser); },
         "GET",
         "/personal/user/infos",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonObject{{"id", 7}, {"nickname", "阿明"}, {"status", "PRE_DELETED"}}),
              Outcome::ok(), "7 阿明 PRE_DELETED"},
             {envelope(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}), Outcome::ok(), "1  -"},
             {envelope(QJsonArray{}), Outcome::business("用户信息数据为空或格式不正确。")},
             {envelope("7"), Outcome::business("用户信息数据为空或格式不正确。")},
             {Reply::json(QJsonObject{{"code", "0"}}), Outcome::business(userInfoFailed + userInfoDefault)},
             {businessError(401, "未登录"), Outcome::business(userInfoFailed + "未登录")},
             {businessError(1), Outcome::business(userInfoFailed + userInfoDefault)},
             {Reply::empty(), Outcome::business(userInfoFailed + userInfoDefault)},
             {envelope(QJsonObject{{"id", "7"}}), Outcome::parse()},
             {envelope(QJsonArray{"7"}), Outcome::parse()},
         }},
        {"token for account",
         [&] {
             // The account type is given in lower case and must be sent as TENANT. A token that is
             // a number counts as no token and gives the business failure, unlike the user id sent
             // as text above, which is a parse error.
             return summarize(repo->getTokenForAccount("12", "tenant"), [](const QString& t) { return t; });
         },
         "POST",
         "/switchId",
         {},
         R"({"toId":"12","toIdType":"TENANT"})",
         std::nullopt,
         {
             {envelope(QJsonObject{{"token", "eyJ.x.y"}}), Outcome::ok(), "eyJ.x.y"},
             {envelope(QJsonObject{{"token", 12}}), Outcome::business(tokenFailed)},
             {envelope(QJsonObject{}), Outcome::business(tokenFailed)},
             {envelope("eyJ.x.y"), Outcome::business(tokenFailed)},
             {envelope(), Outcome::business(tokenFailed)},
             {businessError(1, "无权切换"), Outcome::business(tokenFailed)},
             {Reply::empty(), Outcome::business(tokenFailed)},
             {Reply::json(QJsonObject{{"message", "down"}}, 503), Outcome::api("down", 503)},
         }},
    });
}

// The getUserInfo call at the end is the counter-check: it shows that the published token does get
// sent, so its absence from the earlier requests means something.
TEST_F(AuthRepositoryTest, SignInAndCodePathsCarryNoBearerToken)
{
    // Without a session there would be no token to leave out, and the first two checks would pass
    // for the wrong reason.
    AuthService::publish(SessionSnapshot{QStringLiteral("session-token"), std::nullopt, false});
    // The result is dropped on purpose, as the test is about the request that the server recorded.
    // Waiting for the task makes sure that it has been sent before the header is read.
    awaitTask(repo->login("a@b.hk", "EMAIL", "cA=="));
    EXPECT_FALSE(server.last().hasHeader("Authorization"));
    awaitTask(repo->sendEmailCode("a@b.hk"));
    EXPECT_FALSE(server.last().hasHeader("Authorization"));
    // Gives the last call a user object it can parse.
    answerWith(envelope(QJsonObject{{"id", 1}}));
    awaitTask(repo->getUserInfo());
    EXPECT_EQ(server.last().header("Authorization"), "Bearer session-token");
}

} // namespace
