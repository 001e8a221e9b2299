// The home tab's lists and toggles against the loopback server.
#include "features/home/home_controller.h"

#include "config/app_config.h"
#include "platform/feedback/feedback.h"
#include "platform/http/api_client.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include "support/async.h"
#include "support/rest_server.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

QJsonObject item(qint64 id, const QString& type = QStringLiteral("INFO"))
{
    return {{"id", id},
            {"createTime", "2026-05-01T10:00:00"},
            {"updateTime", "2026-05-01T10:00:00"},
            {"pubTime", "2026-05-01T10:00:00"},
            {"title", QStringLiteral("第 %1 条").arg(id)},
            {"contentType", type},
            {"likeCount", 5},
            {"collectCount", 2}};
}

Reply page(const QJsonArray& records)
{
    return envelope(QJsonObject{{"records", records}, {"pageNum", 1}, {"totalPages", 9}});
}

struct HomeFixture : ::testing::Test
{
    RestServer server;
    ApiClient api{AppConfig(server.baseUrl(), server.baseUrl(), "ws://127.0.0.1:9", server.baseUrl(),
                            "http://127.0.0.1:9"),
                  [] {
                      ApiClient::Settings s;
                      s.receiveTimeout = std::chrono::seconds(2);
                      s.logExchanges = false;
                      return s;
                  }()};
    AppConfig config{server.baseUrl(), server.baseUrl(), "ws://127.0.0.1:9", server.baseUrl(),
                     "http://127.0.0.1:9"};
    FileRepository files{api, config};
    ContentRepository contents{api, files};
    ActivityRepository activities{api};
    AuthRepository auth{api};
    TenantRepository tenants{api};
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<AuthService> session;
    ManualClock clock{QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate)};

    void SetUp() override
    {
        AppDatabase::Options options;
        options.filePath = dir.filePath("unused.sqlite");
        database = std::make_unique<AppDatabase>(options);
        session = std::make_unique<AuthService>(auth, tenants, *database);
        session->setToken(QStringLiteral("a-token"));
    }

    std::unique_ptr<HomeController> makeHome()
    {
        return std::make_unique<HomeController>(HomeController::Dependencies{
            .contents = contents,
            .activities = activities,
            .session = *session,
            .clock = clock,
            .objectStoreBase = QStringLiteral("https://oss.example"),
        });
    }

    static void settle(ListModelBase* list)
    {
        waitUntil([list] { return !list->loading() && !list->loadingMore() && !list->refreshing(); });
    }
};

TEST_F(HomeFixture, PagesEachListAndEndsOnAShortPage)
{
    server.on("GET", "/contents/recommendations", [](const RecordedRequest& request) {
        const bool help = request.queryValue("contentType") == QStringLiteral("HELP");
        const int number = request.queryValue("pageNumber").value_or("1").toInt();
        QJsonArray records;
        if (help) {
            // The server mixes in another type: only help requests stay, and the end follows them.
            records = {item(100, "HELP"), item(101, "INFO")};
        } else if (number == 1) {
            for (int i = 1; i <= 10; ++i)
                records.append(item(i));
        }
        return page(records);
    });
    auto home = makeHome();
    home->feedItems()->refresh();
    settle(home->feedItems());
    EXPECT_EQ(home->feedList().size(), 10);
    EXPECT_FALSE(home->feedItems()->atEnd()) << "a full page may have a next one";
    home->feedItems()->fetchMore();
    settle(home->feedItems());
    EXPECT_TRUE(home->feedItems()->atEnd());
    EXPECT_EQ(home->feedList().size(), 10);

    home->helpItems()->refresh();
    settle(home->helpItems());
    ASSERT_EQ(home->helpList().size(), 1);
    EXPECT_EQ(home->helpList().at(0).id, 100);
    EXPECT_TRUE(home->helpItems()->atEnd());
}

TEST_F(HomeFixture, AFailedLikeBesideASuccessfulFavouriteUndoesOnlyTheLike)
{
    server.on("GET", "/contents/recommendations", page({item(7)}));
    server.on("POST", "/contents/7/like", businessError(1, "太快了"));
    server.on("POST", "/contents/7/collect", envelope());
    auto home = makeHome();
    home->feedItems()->refresh();
    settle(home->feedItems());
    Feedback::instance().clearHistory();

    awaitTask(home->toggle(7, true));
    awaitTask(home->toggle(7, false));

    const FeedItem shown = home->feedList().at(0);
    EXPECT_FALSE(shown.isLiked);
    EXPECT_EQ(shown.likeCount, 5);
    EXPECT_TRUE(shown.isFavorited);
    EXPECT_EQ(shown.collectCount, 3);
    ASSERT_EQ(home->itemOverrides().count(7), 1u);
    const HomeController::Override kept = home->itemOverrides().at(7);
    EXPECT_EQ(kept, (HomeController::Override{{}, {}, true, 3}));
    ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1);
    EXPECT_TRUE(Feedback::instance().snackbarHistory().at(0).second.startsWith("操作失败: "));

    // The kept favourite survives a refresh of the feed.
    home->feedItems()->refresh();
    settle(home->feedItems());
    EXPECT_TRUE(home->feedList().at(0).isFavorited);
    EXPECT_EQ(home->feedList().at(0).collectCount, 3);
    EXPECT_FALSE(home->feedList().at(0).isLiked);
}

TEST_F(HomeFixture, ALikeChangesTheItemInBothLists)
{
    server.on("GET", "/contents/recommendations", page({item(9, "HELP")}));
    server.on("POST", "/contents/9/like", envelope());
    auto home = makeHome();
    home->feedItems()->refresh();
    home->helpItems()->refresh();
    settle(home->feedItems());
    settle(home->helpItems());

    awaitTask(home->toggle(9, false));

    EXPECT_TRUE(home->feedList().at(0).isLiked);
    EXPECT_TRUE(home->helpList().at(0).isLiked);
    EXPECT_EQ(home->helpList().at(0).likeCount, 6);
    EXPECT_EQ(server.requestsTo("POST", "/contents/9/like").size(), 1);
}

} // namespace
