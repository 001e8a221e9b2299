// The home tab's lists and toggles against the loopback server.
#include "features/home/home_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/i18n/translations.h"
#include "services/auth_guard_service.h"

#include "support/async.h"
#include "support/content_services.h"
#include "support/loopback_network_access_manager.h"
#include "support/model_check.h"
#include "support/rest_server.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Reports nine pages whatever it carries, so a list that reaches its end in these tests does so by
// the number of records it got, not by the total.
Reply page(const QJsonArray& records)
{
    return envelope(QJsonObject{{"records", records}, {"pageNum", 1}, {"totalPages", 9}});
}

struct HomeFixture : ::testing::Test, ContentServices
{
    AuthGuardService guard;

    // Tests start signed in; the guest test takes the token away itself once its feed is loaded.
    void SetUp() override { session->setToken(QStringLiteral("a-token")); }

    // Filled only when makeHome gets a geolocation client. As a fixture member it is still there
    // when a controller local to a test body is destroyed.
    std::unique_ptr<ContentState> placesState;

    // Builds a controller on the fixture's services. Without a guard the toggles go straight to
    // the server. With a geolocation client the controller works on placesState instead of
    // contentState, and a second such call would replace the state an earlier controller was
    // given, so call it once per test.
    std::unique_ptr<HomeController> makeHome(AuthGuardService* guard = nullptr,
                                             IpGeolocationClient* geolocation = nullptr)
    {
        if (geolocation) placesState = std::make_unique<ContentState>(contents, geolocation, session.get());
        return std::make_unique<HomeController>(HomeController::Dependencies{
            .contents = contents,
            .activities = activities,
            .session = *session,
            .clock = clock,
            .state = placesState ? *placesState : contentState,
            .objectStoreBase = QStringLiteral("https://oss.example"),
            .guard = guard,
        });
    }

    // Call it after the load has been started, because a list that has not begun loading already
    // counts as settled. The result of the wait is dropped, so a timeout shows up only in the
    // expectations that follow.
    static void settle(ListModelBase* list)
    {
        waitUntil([list] { return !list->loading() && !list->loadingMore() && !list->refreshing(); });
    }
};

TEST_F(HomeFixture, PagesEachListAndEndsOnAShortPage)
{
    // One handler serves both lists: a HELP request gets two records on each page, while the feed
    // gets ten on page 1 and none after that. A request without a page number counts as page 1.
    server.on("GET", "/contents/recommendations", [](const RecordedRequest& request) {
        const bool help = request.queryValue("contentType") == QStringLiteral("HELP");
        const int number = request.queryValue("pageNumber").value_or("1").toInt();
        QJsonArray records;
        if (help) {
            // The server mixes in another type: only help requests stay, and the end follows them.
            records = {contentRecord(100, "HELP"), contentRecord(101, "INFO")};
        } else if (number == 1) {
            // Ten records make a full page, which is why the feed is not at its end after the
            // first load.
            for (int i = 1; i <= 10; ++i)
                records.append(contentRecord(i));
        }
        return page(records);
    });
    auto home = makeHome();
    ModelCheck feedCheck(home->feedItems());
    ModelCheck helpCheck(home->helpItems());
    home->feedItems()->refresh();
    settle(home->feedItems());
    EXPECT_EQ(home->feedList().size(), 10);
    EXPECT_FALSE(home->feedItems()->atEnd()) << "a full page may have a next one";
    // Page 2 comes back empty: the size stays at 10 and only the end flag changes.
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

// The second argument of toggle picks the action: true posts to collect, false posts to like.
TEST_F(HomeFixture, AFailedLikeBesideASuccessfulFavouriteUndoesOnlyTheLike)
{
    server.on("GET", "/contents/recommendations", page({contentRecord(7)}));
    server.on("POST", "/contents/7/like", businessError(1, "太快了"));
    server.on("POST", "/contents/7/collect", envelope());
    auto home = makeHome();
    home->feedItems()->refresh();
    settle(home->feedItems());
    // Feedback is one instance for the whole process, so messages from earlier steps or tests
    // would break the count of one below.
    Feedback::instance().clearHistory();

    // The favourite is confirmed before the like starts, so undoing the like happens on an item
    // that already carries a kept change.
    awaitTask(home->toggle(7, true));
    awaitTask(home->toggle(7, false));

    const FeedItem shown = home->feedList().at(0);
    EXPECT_FALSE(shown.isLiked);
    EXPECT_EQ(shown.likeCount, 5);
    EXPECT_TRUE(shown.isFavorited);
    EXPECT_EQ(shown.collectCount, 3);
    ASSERT_EQ(home->itemOverrides().count(7), 1u);
    const HomeController::Override kept = home->itemOverrides().at(7);
    // The two empty fields belong to the undone like; the last two hold the favourite flag and its
    // count of 3.
    EXPECT_EQ(kept, (HomeController::Override{{}, {}, true, 3}));
    ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1);
    EXPECT_TRUE(Feedback::instance().snackbarHistory().at(0).second.startsWith("操作失败: "));

    // The kept favourite survives a refresh of the feed.
    home->feedItems()->refresh();
    settle(home->feedItems());
    // The server still sends the record as it was at first, so the favourite can only come from
    // the kept override being laid over the fresh record.
    EXPECT_TRUE(home->feedList().at(0).isFavorited);
    EXPECT_EQ(home->feedList().at(0).collectCount, 3);
    EXPECT_FALSE(home->feedList().at(0).isLiked);
}

TEST_F(HomeFixture, ALikeChangesTheItemInBothLists)
{
    // Both lists get the same record whatever they ask for. It has to be of type HELP, or the help
    // list would drop it.
    server.on("GET", "/contents/recommendations", page({contentRecord(9, "HELP")}));
    server.on("POST", "/contents/9/like", envelope());
    auto home = makeHome();
    ModelCheck feedCheck(home->feedItems());
    ModelCheck helpCheck(home->helpItems());
    home->feedItems()->refresh();
    home->helpItems()->refresh();
    settle(home->feedItems());
    settle(home->helpItems());

    awaitTask(home->toggle(9, false));

    EXPECT_TRUE(home->feedList().at(0).isLiked);
    EXPECT_TRUE(home->helpList().at(0).isLiked);
    EXPECT_EQ(home->helpList().at(0).likeCount, 6);
    // Two lists change, yet the like is sent once: the count goes from 5 to 6 in the help list
    // too.
    EXPECT_EQ(server.requestsTo("POST", "/contents/9/like").size(), 1);
}

TEST_F(HomeFixture, AGuestsLikeAsksForSignInAndSendsNothing)
{
    server.on("GET", "/contents/recommendations", page({contentRecord(7)}));
    auto home = makeHome(&guard);
    home->feedItems()->refresh();
    settle(home->feedItems());
    // Signing out comes after the load, so there is an item to toggle. The log is then cleared, so
    // that the count of zero covers the two toggles alone.
    session->setToken(std::nullopt);
    server.clearRequests();

    awaitTask(home->toggle(7, false));
    awaitTask(home->toggle(7, true));

    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(home->feedList().at(0).isLiked);
    EXPECT_EQ(home->feedList().at(0).likeCount, 5);
    EXPECT_FALSE(home->feedList().at(0).isFavorited);
    EXPECT_TRUE(home->itemOverrides().empty());
    // The request for sign-in may open after the toggles have finished, hence the wait. It is
    // dismissed afterwards because the shared Feedback would carry it into the next test.
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }));
    Feedback::instance().dismissAll();
}

TEST_F(HomeFixture, EachAddressIsLookedUpOnceAndShowsItsCityElseCountry)
{
    QJsonObject a = contentRecord(1), b = contentRecord(2), c = contentRecord(3), d = contentRecord(4);
    a["pubIp"] = "203.0.113.1";
    b["pubIp"] = "203.0.113.1";
    c["pubIp"] = "203.0.113.2";
    d["pubIp"] = "198.51.100.9";
    server.on("GET", "/contents/recommendations", page({a, b, c, d, contentRecord(5)}));
    // The first address answers late, so its "loading" is seen even when a busy machine
    // delivers the other answers in the same turn as the page.
    server.on("GET", "/ip/203.0.113.1",
              Reply::json(QJsonObject{{"city", "深圳"}, {"country", "中国"}}).after(std::chrono::milliseconds(100)));
    server.on("GET", "/ip/203.0.113.2", Reply::json(QJsonObject{{"city", ""}, {"country", "中国"}}));
    // The body names a city, but the status is 500, so the address must end as unknown and not as
    // "x".
    server.on("GET", "/ip/198.51.100.9", Reply::json(QJsonObject{{"city", "x"}}, 500));
    // Sends the client's requests to the test server, so the lookups meant for the made-up host
    // land on the /ip handlers above.
    LoopbackNetworkAccessManager network(server.port());
    IpGeolocationClient geolocation(QStringLiteral("https://geo.example"), &network);
    auto home = makeHome(nullptr, &geolocation);

    home->feedItems()->refresh();
    // The text is empty until the page has arrived and its addresses are known; after that it is
    // either "loading" or the answer.
    ASSERT_TRUE(waitUntil([&] { return !home->placeText("203.0.113.2").isEmpty(); }));
    EXPECT_EQ(home->placeText("203.0.113.1"), tr_("loading")) << "until the answer is in";
    EXPECT_EQ(home->placeText("192.0.2.1"), "") << "an address no card has";
    // Four requests for five cards: one for the page and three for the different addresses, since
    // the first two cards share one and the fifth adds none.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return home->placeText("198.51.100.9") != tr_("loading"); }));
    waitUntil([&] { return home->placeText("203.0.113.1") != tr_("loading"); });
    waitUntil([&] { return home->placeText("203.0.113.2") != tr_("loading"); });

    EXPECT_EQ(home->placeText("203.0.113.1"), "深圳");
    EXPECT_EQ(home->placeText("203.0.113.2"), "中国");
    EXPECT_EQ(home->placeText("198.51.100.9"), tr_("unknown_location"));
    // The whole map says the same, an entry for each address looked up.
    EXPECT_EQ(home->ipLocations(), (QVariantMap{{"203.0.113.1", "深圳"},
                                                {"203.0.113.2", "中国"},
                                                {"198.51.100.9", tr_("unknown_location")}}));
    const RecordedRequest lookup = server.requestsTo("GET", "/ip/203.0.113.1").value(0);
    EXPECT_EQ(lookup.queryValue("lang"), QStringLiteral("zh-CN"));

    // A refresh, and a failed address, ask nothing again.
    home->feedItems()->refresh();
    settle(home->feedItems());
    // settle follows only the list's own flags, so this pause gives an unwanted second lookup time
    // to reach the server before the counts are read.
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestsTo("GET", "/ip/203.0.113.1").size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/ip/198.51.100.9").size(), 1);
}

} // namespace
