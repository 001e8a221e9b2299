/*
 * Sends real requests from an ApiClient to local servers and checks both sides of each exchange:
 * what arrived there, and what the caller got back as a response or an error. The session
 * published through AuthService decides the token, the base address and whether a request may go
 * out at all, so most tests set it first. The fixture answers each path with a plain success until
 * a test registers something narrower. The later tests cover paths, redirects and the log, where
 * the point is what must not be sent or written.
 */
#include "platform/http/api_client.h"

#include "repositories/support/endpoint.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include "support/async.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// The general text for the user, expected when no reply came and also when an error reply brings
// no usable message of its own.
const QString kNetworkFailed = QStringLiteral("网络请求失败，请稍后重试");

/// A client against three loopback servers standing for the user API, the
/// tenant API and the IM HTTP base, with a log that the test can read.
class ApiClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is static and outlives each test, so it is cleared here and again in
        // TearDown().
        AuthService::clear();
        ApiClient::Settings settings;
        // The client gets a pointer to this logger. The logger is declared above the client in the
        // class, so it is destroyed after it.
        settings.log = &log;
        settings.logExchanges = true;
        // Short limits keep the timeout cases quick. A delayed reply that should still succeed has
        // to stay below them, as the one of 300ms does further down.
        settings.connectTimeout = 500ms;
        settings.receiveTimeout = 500ms;
        api = std::make_unique<ApiClient>(config(), settings);
        // A catch-all for any method and path. Routes that a test adds later take precedence over
        // it.
        for (RestServer* s : {&user, &tenant, &im})
            s->on("*", "/*", envelope());
    }
    void TearDown() override { AuthService::clear(); }

    AppConfig config() const
    {
        // The WebSocket address and the last one merely complete the configuration; no test here
        // connects to them.
        return AppConfig(user.baseUrl(), tenant.baseUrl(), QStringLiteral("ws://127.0.0.1:9/ws"), im.baseUrl(),
                         QStringLiteral("http://127.0.0.1:9/oss"));
    }

    static void signIn(const QString& token, bool isTenant = false, std::optional<QString> status = std::nullopt)
    {
        AuthService::publish(SessionSnapshot{token, std::move(status), isTenant});
    }

    // Turns a thrown ApiException into a value, so that success and failure can be compared in the
    // same way.
    Outcome getOutcome(const QString& path) { return outcomeOf(api->get(path)); }

    RestServer user;
    RestServer tenant;
    RestServer im;
    // Declared before the logger, whose callback appends to it, so the list is there for as long
    // as the logger is.
    QStringList logLines;
    Logger log{DebugLogFilter{true}, [this](LogLevel, const QString& line) { logLines << line; }};
    std::unique_ptr<ApiClient> api;
};

TEST_F(ApiClientTest, FixedHeadersAndBearerTokenExceptOnExemptPaths)
{
    struct Case
    {
        // No value stands for being signed out, while an empty text is a session whose token is
        // empty. Neither may produce a header.
        std::optional<QString> token;
        QString path;
        QByteArray expectedAuthorization; // empty: no header at all
    };
    // The sign-in, captcha and recommendation paths go out without the token even when there is
    // one. The same paths appear with and without a session to show that the path decides.
    const Case cases[] = {
        {std::nullopt, "/contents/recommendations", {}},
        {std::nullopt, "/personal/user/infos", {}},
        {std::nullopt, "/contents/7/like", {}},
        {"tok-1", "/login", {}},
        {"tok-1", "/system/captchas", {}},
        {"tok-1", "/contents/recommendations", {}},
        {"tok-1", "/personal/user/infos", "Bearer tok-1"},
        {"tok-1", "/contents/7/like", "Bearer tok-1"},
        {"", "/contents/7/like", {}}, // an empty token is no token
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " token=" + c.token.value_or("<none>").toStdString());
        if (c.token)
            signIn(*c.token);
        else
            AuthService::clear();
        // Forgets the previous case, so that last() cannot return its request.
        user.clearRequests();
        ASSERT_EQ(getOutcome(c.path), Outcome::ok());
        const RecordedRequest r = user.last();
        EXPECT_EQ(r.hasHeader("Authorization"), !c.expectedAuthorization.isEmpty());
        EXPECT_EQ(r.header("Authorization"), c.expectedAuthorization);
        EXPECT_EQ(r.header("Accept"), "*/*");
        EXPECT_EQ(r.header("Accept-Language"), "zh-HK");
        EXPECT_EQ(r.header("User-Agent"), ApiClient::defaultUserAgent());
        EXPECT_FALSE(r.header("User-Agent").isEmpty());
    }
}

TEST_F(ApiClientTest, SessionTokenReplacesTheCallersAuthorizationWhichOtherwiseStays)
{
    // A header given by the caller, which stands as long as no session exists. Once there is one,
    // the session's token takes its place.
    const RequestOptions own{{{"Authorization", "Bearer tenant-own"}}};

    ASSERT_EQ(outcomeOf(api->get("/tenant/customerServices", {}, own)), Outcome::ok());
    EXPECT_EQ(user.last().header("Authorization"), "Bearer tenant-own");

    signIn("session-tok");
    ASSERT_EQ(outcomeOf(api->get("/tenant/customerServices", {}, own)), Outcome::ok());
    EXPECT_EQ(user.last().header("Authorization"), "Bearer session-tok");
    // The pair must occur once, so the token is not sent twice.
    EXPECT_EQ(user.last().headers.count({"Authorization", "Bearer session-tok"}), 1);
}

TEST_F(ApiClientTest, MethodsBodiesAndContentTypes)
{
    struct Case
    {
        const char* name;
        // Takes the client as an argument so that the request starts in the loop, after the
        // server's record has been cleared, and not while the table is built.
        std::function<QCoro::Task<ApiResponse>(ApiClient&)> call;
        QByteArray method;
        QByteArray query;
        QByteArray contentType; // empty: none sent
        QByteArray body;
    };
    // The body is compared byte by byte. A QJsonObject would sort its keys and put "content"
    // first, while this type keeps the order in which they were written.
    const json::Object data{{"n", 1}, {"content", "hi"}}; // not in alphabetical order
    // A POST without data still announces JSON by default; passing false as the last argument
    // leaves the header out. DELETE and GET send neither a type nor a body.
    const Case cases[] = {
        {"post with body", [&](ApiClient& a) { return a.post("/contents/1/comments", data); }, "POST", {},
         "application/json", R"({"n":1,"content":"hi"})"},
        {"post without body", [](ApiClient& a) { return a.post("/contents/1/like", std::nullopt, false); }, "POST",
         {}, {}, {}},
        {"post without data, JSON type", [](ApiClient& a) { return a.post("/personal/user/cancelDelete"); },
         "POST", {}, "application/json", {}},
        {"put with query", [&](ApiClient& a) { return a.put("/x", data, QueryParameters().add("a", 1)); }, "PUT",
         "a=1", "application/json", R"({"n":1,"content":"hi"})"},
        {"patch", [](ApiClient& a) { return a.patch("/personal/user/nicknames", QJsonObject{{"nickname", "N"}}); },
         "PATCH", {}, "application/json", R"({"nickname":"N"})"},
        {"delete", [](ApiClient& a) { return a.delete_("/contents/1"); }, "DELETE", {}, {}, {}},
        {"get with query", [](ApiClient& a) { return a.get("/x", QueryParameters().add("b", true)); }, "GET",
         "b=true", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.clearRequests();
        ASSERT_EQ(outcomeOf(c.call(*api)), Outcome::ok());
        ASSERT_EQ(user.requestCount(), 1);
        const RecordedRequest r = user.last();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.query, c.query);
        EXPECT_EQ(r.hasHeader("Content-Type"), !c.contentType.isEmpty());
        EXPECT_EQ(r.header("Content-Type"), c.contentType);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST_F(ApiClientTest, BaseFollowsTheCurrentAccount)
{
    // The account kind is read for each request, so the same client changes servers without being
    // rebuilt. The counts are never cleared here, which is why the tenant's stays at 1 after the
    // switch.
    signIn("t", /*isTenant=*/true);
    ASSERT_EQ(getOutcome("/personal/tenant/infos"), Outcome::ok());
    EXPECT_EQ(tenant.requestCount(), 1);
    EXPECT_EQ(user.requestCount(), 0);

    signIn("u", /*isTenant=*/false);
    ASSERT_EQ(getOutcome("/personal/user/infos"), Outcome::ok());
    EXPECT_EQ(tenant.requestCount(), 1);
    EXPECT_EQ(user.requestCount(), 1);
}

TEST_F(ApiClientTest, BaseOverrideAppliesToItsOneRequestOnly)
{
    // The delay keeps this request running while the next one is made, so a base stored in the
    // client for the duration of a call would show up as a request to the wrong server.
    im.on("GET", "/resources/:uuid", Reply::json(QJsonObject{{"url", "v.mp4"}}).after(300ms));
    im.on("GET", "/resources/broken", Reply::html("<html>down</html>", 503));

    // A second request made while the override request runs keeps its own base.
    auto lookup = api->get("/resources/abc", {}, {}, im.baseUrl());
    ASSERT_EQ(getOutcome("/contents/1"), Outcome::ok());
    ASSERT_EQ(outcomeOf(std::move(lookup)), Outcome::ok());
    EXPECT_EQ(im.requestsTo("GET", "/resources/abc").size(), 1);
    EXPECT_EQ(user.requestsTo("GET", "/contents/1").size(), 1);

    // And after a failed override request.
    EXPECT_EQ(outcomeOf(api->get("/resources/broken", {}, {}, im.baseUrl())).status, 503);
    ASSERT_EQ(getOutcome("/contents/2"), Outcome::ok());
    EXPECT_EQ(user.requestsTo("GET", "/contents/2").size(), 1);
    // Two in all, the slow lookup and the broken one: neither of the ordinary requests strayed
    // here.
    EXPECT_EQ(im.requestCount(), 2);
}

TEST_F(ApiClientTest, PendingDeletionRefusesAllButItsOwnInfoCancelAndSignIn)
{
    // This status marks an account waiting for its deletion. The token is still valid, so the
    // refusals below come from the status.
    signIn("tok", false, QStringLiteral("PRE_DELETED"));
    struct Case
    {
        QString path;
        bool sent;
    };
    const Case cases[] = {
        {"/personal/user/cancelDelete", true},
        {"/personal/user/infos", true},
        {"/contents/5/like", false},
        // A new sign-in after a declined restore.
        {"/login", true},
        {"/system/captchas", true},
        {"/switchId", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        user.clearRequests();
        // Both ways out check the flag: a request that should have been refused fails after the
        // await, and one refused by mistake fails in the handler.
        try {
            awaitTask(api->post(c.path, std::nullopt, false));
            EXPECT_TRUE(c.sent);
            EXPECT_EQ(user.requestCount(), 1);
        } catch (const ApiException& e) {
            EXPECT_FALSE(c.sent);
            EXPECT_EQ(e.message(), "账户已注销，无法访问此功能");
            // Refused before sending, so there is no HTTP status, and the text form prints it as
            // null.
            EXPECT_EQ(e.statusCode(), std::nullopt);
            EXPECT_EQ(e.toString(), "ApiException: 账户已注销，无法访问此功能 (Status Code: null)");
            // Waits a little before counting, since a request sent by mistake would need time to
            // arrive.
            test::spin(50ms);
            EXPECT_EQ(user.requestCount(), 0);
        }
    }
}

TEST_F(ApiClientTest, FailedExchangesMapToMessagesAndCodes)
{
    struct Case
    {
        const char* name;
        Reply reply;
        Outcome expected;
    };
    // The message depends on the body before the status. HTML is recognised after leading blanks
    // and in any case, a JSON message is taken over even when it is a number (42 becomes "42"),
    // and other text gets a general message with the code. The status is kept whenever a reply
    // arrived.
    const Case cases[] = {
        {"no reply", Reply::never(), Outcome::api(kNetworkFailed)},
        {"slow reply", envelope().after(1500ms), Outcome::api(kNetworkFailed)},
        {"connection closed", Reply::closeConnection(), Outcome::api(kNetworkFailed)},
        {"502 HTML", Reply::html("<html><body>Bad Gateway</body></html>", 502),
         Outcome::api("服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: 502)。", 502)},
        {"HTML after blanks, upper case", Reply::html("\n  <HTML><BODY>x</BODY></HTML>", 500),
         Outcome::api("服务器返回了一个错误页面(HTML)，而不是预期的JSON数据 (代码: 500)。", 500)},
        {"400 JSON message", Reply::json(QJsonObject{{"code", 400}, {"message", "手机号格式不正确"}}, 400),
         Outcome::api("手机号格式不正确", 400)},
        {"401 is not special", Reply::json(QJsonObject{{"message", "token expired"}}, 401),
         Outcome::api("token expired", 401)},
        {"JSON without message", Reply::json(QJsonObject{{"code", 500}}, 500), Outcome::api(kNetworkFailed, 500)},
        {"JSON message not a text", Reply::json(QJsonObject{{"message", 42}}, 409), Outcome::api("42", 409)},
        {"plain text", Reply::text("upstream failed", 503),
         Outcome::api("服务器返回了非JSON格式的未知错误 (代码: 503)。", 503)},
        {"empty body", Reply::empty(500), Outcome::api(kNetworkFailed, 500)},
        {"malformed JSON error", Reply::malformedJson(500),
         Outcome::api("服务器返回了非JSON格式的未知错误 (代码: 500)。", 500)},
        // A 200 whose declared JSON does not parse is no usable reply.
        {"malformed JSON success", Reply::malformedJson(200),
         Outcome::api("服务器返回了非JSON格式的未知错误 (代码: 200)。", 200)},
        {"too many redirects", Reply::redirect("/loop"), Outcome::api(kNetworkFailed, 302)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Redirects to itself, so the client runs into its limit. The outcome then keeps the 302
        // of the reply it stopped at.
        user.on("GET", "/loop", Reply::redirect("/loop"));
        user.on("GET", "/probe", c.reply);
        // The redirect case is the one that has to start inside the loop; the others ask the path
        // registered just above.
        const QString path = QString::fromLatin1(c.name) == u"too many redirects" ? "/loop" : "/probe";
        EXPECT_EQ(getOutcome(path), c.expected);
    }
}

TEST_F(ApiClientTest, SuccessfulRepliesDecodeByContentType)
{
    user.on("GET", "/json", Reply::json(QJsonObject{{"code", "0"}, {"data", QJsonArray{1, 2}}}));
    user.on("GET", "/text", Reply::text("plain words"));
    user.on("GET", "/empty", Reply::empty(204));
    // A body that is literally null counts as no body, the same as the empty 204.
    user.on("GET", "/null", Reply::text("null", 200, "application/json"));

    const ApiResponse json = awaitTask(api->get("/json"));
    EXPECT_EQ(json.statusCode, 200);
    // The response holds the whole decoded document, so the outer "data" object is not unwrapped
    // here.
    EXPECT_EQ(json.data.toObject()["data"].toArray().size(), 2);
    EXPECT_TRUE(json.hasBody());

    const ApiResponse text = awaitTask(api->get("/text"));
    // Text that is not JSON arrives as a JSON string value, so callers find both kinds in the same
    // field.
    EXPECT_EQ(text.data, QJsonValue("plain words"));

    EXPECT_FALSE(awaitTask(api->get("/empty")).hasBody());
    EXPECT_FALSE(awaitTask(api->get("/null")).hasBody());
}

TEST_F(ApiClientTest, PathsCannotLeaveTheirBase)
{
    // Each entry could change the target if it were joined to the base: a missing slash, a second
    // host after "//", a backslash, a query or fragment, a step upwards, or characters that need
    // encoding. They are refused, not cleaned up, and nothing is sent.
    const QString bad[] = {"contents", "//127.0.0.1:9/x", "/\\evil", "/a?b=1", "/a#b", "/../x", "/a b", "/ä"};
    for (const QString& path : bad) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(getOutcome(path), Outcome::api("请求地址无效"));
    }
    test::spin(50ms);
    EXPECT_EQ(user.requestCount(), 0);

    // A value is one segment, and query values travel intact.
    const QString sneaky = QStringLiteral("1/../../admin?x#y");
    const QString value = QStringLiteral("a b&c=d+é/?#%");
    ASSERT_EQ(outcomeOf(api->get(rest::path("/users/", sneaky, "/x"), QueryParameters().add("q", value))),
              Outcome::ok());
    const RecordedRequest r = user.last();
    EXPECT_EQ(r.path, "/users/" + sneaky + "/x");
    // The three slashes are those of "/users/" and "/x"; the ones inside the value arrive encoded.
    EXPECT_EQ(r.rawPath.count('/'), 3);
    EXPECT_EQ(r.queryValue("q"), value);
    // One item shows that the "&" and "=" in the value did not split it into further parameters.
    EXPECT_EQ(r.queryItems().size(), 1);
}

TEST_F(ApiClientTest, RedirectKeepsTheTokenOnlyWithinItsOrigin)
{
    // The same host on another port, which already makes it another origin.
    RestServer elsewhere;
    elsewhere.on("*", "/*", envelope());
    user.on("GET", "/same", Reply::redirect("/same-target"));
    user.on("GET", "/away", Reply::redirect(elsewhere.baseUrl() + "/landing"));
    signIn("secret-tok");

    ASSERT_EQ(getOutcome("/same"), Outcome::ok());
    EXPECT_EQ(user.requestsTo("GET", "/same-target").value(0).header("Authorization"), "Bearer secret-tok");

    ASSERT_EQ(getOutcome("/away"), Outcome::ok());
    // The redirect is followed, so the missing token below is a header left out and not a request
    // that never came.
    ASSERT_EQ(elsewhere.requestCount(), 1);
    const RecordedRequest landed = elsewhere.last();
    EXPECT_EQ(landed.method, "GET");
    EXPECT_EQ(landed.path, "/landing");
    EXPECT_FALSE(landed.hasHeader("Authorization"));
}

TEST_F(ApiClientTest, ARedirectCarriesTheBodyOnlyWithinItsOrigin)
{
    const QString refused = QStringLiteral("请求被重定向到另一个服务器，为保护您提交的内容已停止发送");
    RestServer elsewhere;
    // Would accept anything, so a body that got through would be recorded and counted here.
    elsewhere.on("*", "/*", envelope());
    const QJsonObject password{{"password", "hunter2"}};
    struct Case
    {
        const char* name;
        std::function<QCoro::Task<ApiResponse>(ApiClient&)> call;
        QByteArray method;
        int status;
        bool crossOrigin;
        Outcome expected;
    };
    const auto login = [&](ApiClient& c) { return c.post("/login", password); };
    const auto put = [&](ApiClient& c) { return c.put("/login", password); };
    const auto patch = [&](ApiClient& c) { return c.patch("/login", password); };
    // With 307 and 308 a client repeats the method and the body at the new address, which would
    // hand the password to the other server. The refusal carries the redirect's own status.
    const Case cases[] = {
        {"POST, 307 elsewhere", login, "POST", 307, true, Outcome::api(refused, 307)},
        {"POST, 308 elsewhere", login, "POST", 308, true, Outcome::api(refused, 308)},
        {"PUT, 307 elsewhere", put, "PUT", 307, true, Outcome::api(refused, 307)},
        {"PATCH, 308 elsewhere", patch, "PATCH", 308, true, Outcome::api(refused, 308)},
        {"POST, 307 same origin", login, "POST", 307, false, Outcome::ok()},
        {"PUT, 308 same origin", put, "PUT", 308, false, Outcome::ok()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.clearRequests();
        elsewhere.clearRequests();
        // Within the origin the target is a bare path, resolved against the address just asked.
        const QString target = (c.crossOrigin ? elsewhere.baseUrl() : QString()) + "/landing";
        user.on(c.method, "/login", Reply::redirect(target, c.status));

        EXPECT_EQ(outcomeOf(c.call(*api)), c.expected);
        test::spin(50ms);
        if (c.crossOrigin) {
            EXPECT_EQ(elsewhere.requestCount(), 0);
            // One request shows that the client neither repeated the call nor tried another way
            // after the refusal.
            EXPECT_EQ(user.requestCount(), 1);
        } else {
            // Method and body go on to the new address of the same origin.
            const QList<RecordedRequest> landed = user.requestsTo(c.method, "/landing");
            ASSERT_EQ(landed.size(), 1);
            EXPECT_EQ(landed[0].json(), QJsonValue(password));
        }
    }
    // The refusal's log line names where the body was to go, never the body.
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("hunter2")) << line.toStdString();

    // Also after a first hop within the origin.
    elsewhere.clearRequests();
    // The first hop is allowed and the second is not, so the origin has to be checked at each
    // redirect. The reported status is 308, that of the hop that was refused.
    user.on("POST", "/login", Reply::redirect("/hop", 307));
    user.on("POST", "/hop", Reply::redirect(elsewhere.baseUrl() + "/landing", 308));
    EXPECT_EQ(outcomeOf(login(*api)), Outcome::api(refused, 308));
    // A 303 (and a 302 after a POST) continues as a GET without the body, so
    // it may go elsewhere.
    user.on("POST", "/login", Reply::redirect(elsewhere.baseUrl() + "/landing", 303));
    EXPECT_EQ(outcomeOf(login(*api)), Outcome::ok());
    user.on("POST", "/login", Reply::redirect(elsewhere.baseUrl() + "/landing", 302));
    EXPECT_EQ(outcomeOf(login(*api)), Outcome::ok());
    // The two are the 303 and the 302; the refused chain before them added nothing.
    ASSERT_EQ(elsewhere.requestCount(), 2);
    for (const RecordedRequest& r : elsewhere.requests()) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_FALSE(r.hasHeader("Content-Type"));
    }
}

TEST_F(ApiClientTest, NoLogLineHoldsACredential)
{
    // The replies hold secrets as well, because logged response bodies have to be masked just like
    // requests.
    user.on("POST", "/login", envelope(QJsonObject{{"token", "jwt-from-server"}, {"user", QJsonObject{{"id", 1}}}}));
    // A failing exchange that echoes the captcha inside a nested object, so masking has to reach
    // below the top level and also work for errors.
    user.on("POST", "/user/registrations",
            Reply::json(QJsonObject{{"message", "bad captcha"}, {"echo", QJsonObject{{"captcha", "918273"}}}}, 400));
    user.on("GET", "/oss/acs/sts",
            envelope(QJsonObject{{"accessKeyId", "AK"}, {"accessKeySecret", "sk-5150"}, {"securityToken", "st-5150"},
                                 {"region", "r"}, {"endpoint", "e"}, {"bucket", "b"}, {"path", "p"},
                                 {"expiration", "x"}}));
    // This token travels in the Authorization header of the requests that are not exempt, which
    // adds the header to the places checked.
    signIn("session-jwt-77");

    awaitTask(api->post("/login", QJsonObject{{"account", "+85291234567"}, {"password", "cGFzc3dvcmQ="}}));
    EXPECT_EQ(outcomeOf(api->post("/user/registrations",
                                  QJsonObject{{"account", "a@b.c"}, {"password", "cHc="}, {"captcha", "918273"}}))
                  .status,
              400);
    awaitTask(api->get("/oss/acs/sts", QueryParameters().add("ossOperation", "INFO_PUBLISH_PUT")));
    // A secret in the query string, next to a harmless parameter.
    awaitTask(api->get("/contents/1", QueryParameters().add("token", "query-tok-9").add("page", 1)));

    // An empty or disabled log would pass the search below without proving anything, so the test
    // first makes sure that exchanges were logged.
    ASSERT_FALSE(logLines.isEmpty());
    EXPECT_TRUE(logLines.join('\n').contains("--> POST " + user.baseUrl() + "/login"));
    EXPECT_TRUE(logLines.join('\n').contains("<-- 400 POST /user/registrations"));
    // Taken from each place a secret can appear: header, request body, response body and query.
    for (const char* secret : {"session-jwt-77", "jwt-from-server", "cGFzc3dvcmQ=", "cHc=", "918273", "sk-5150",
                               "st-5150", "query-tok-9"}) {
        for (const QString& line : std::as_const(logLines))
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << secret << " in " << line.toStdString();
    }
}

} // namespace
