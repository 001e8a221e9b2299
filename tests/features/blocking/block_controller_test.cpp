/*
 * Drives a block request from the controller through the user repository and the HTTP client to a
 * loopback server, then checks the JSON sent and the snackbar shown. A table of replies covers
 * acceptance, a business refusal, an HTTP error and a connection closed without an answer. The
 * cases share one controller and the process-wide Feedback, so the request log and the snackbar
 * history are cleared before each call.
 */
#include "features/blocking/block_controller.h"

#include "config/app_config.h"
#include "platform/feedback/feedback.h"
#include "repositories/auth_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "platform/http/api_client.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include "support/async.h"
#include "support/rest_server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

TEST(BlockControllerTest, BlocksTheUserAndTellsTheOutcome)
{
    // Each object below is built on earlier ones, from the server's address up to the controller,
    // so the order of these declarations matters: destruction runs backwards and takes the users
    // down before what they use.
    RestServer server;
    ApiClient::Settings settings;
    settings.receiveTimeout = std::chrono::seconds(2);
    settings.logExchanges = false;
    ApiClient api(AppConfig(server.baseUrl(), server.baseUrl(), "ws://127.0.0.1:9", server.baseUrl(),
                            "http://127.0.0.1:9"),
                  settings);
    AuthRepository auth(api);
    TenantRepository tenants(api);
    QTemporaryDir dir;
    AppDatabase::Options options;
    options.filePath = dir.filePath("unused.sqlite");
    AppDatabase database(options);
    AuthService session(auth, tenants, database);
    // The token is set directly, so no sign-in request is needed before the block request can be
    // made.
    session.setToken(QStringLiteral("a-token"));
    UserRepository users(api, session);
    BlockController blocking(users);

    struct Case
    {
        const char* name;
        Reply reply;
        QPair<QString, QString> snackbar;
    };
    // The text tells where a failure arose: code 1 in a business reply reads "Exception: 拉黑用户失败:
    // …", while HTTP status 500 reads "ApiException: … (Status Code: 500)". With no reply there is
    // no status, hence "null".
    const QList<Case> cases{
        {"accepted", envelope(), {"成功", "用户已成功被拉黑"}},
        {"refused", businessError(1, "已在黑名单中"), {"操作失败", "Exception: 拉黑用户失败: 已在黑名单中"}},
        {"server error",
         Reply::json(QJsonObject{{"message", "服务器忙"}}, 500),
         {"操作失败", "ApiException: 服务器忙 (Status Code: 500)"}},
        {"no reply",
         Reply::closeConnection(),
         {"操作失败", "ApiException: 网络请求失败，请稍后重试 (Status Code: null)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("POST", "/personal/user/idBlocks", c.reply);
        Feedback::instance().clearHistory();

        awaitTask(blocking.blockUser(42)); // never throws

        // Qt sends a request again once when a kept-alive connection closes unanswered.
        ASSERT_GE(server.requestCount(), 1);
        EXPECT_EQ(server.last().json(), (QJsonObject{{"blockedIdType", "USER"}, {"blockedId", 42}}));
        // Comparing the whole history, not just its last entry, also catches a second snackbar for
        // the same outcome.
        EXPECT_EQ(Feedback::instance().snackbarHistory(), (QList<QPair<QString, QString>>{c.snackbar}));
    }
}

} // namespace
