// The content state that every content page follows: a like or favourite
// reaches every list holding the item, a refusal takes back only its own
// fields everywhere, also after the page that made it closed; one place
// lookup per address in each page's words; the chat with a publisher.
#include "features/content/content_state.h"
#include "features/feed_detail/feed_detail_controller.h"
#include "features/home/home_controller.h"
#include "features/my_help_requests/my_help_requests_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/i18n/translations.h"

#include "support/async.h"
#include "support/content_services.h"
#include "support/loopback_network_access_manager.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// The pages built here are given the same contentState, and that is how a change made on one
// reaches the others. Each test builds its pages, toggles item 7 from one of them and compares the
// fields shown elsewhere, before and after the delayed server answer. The server's copy of item 7
// stays at not liked with 5 likes and not favourited with 2, so other values on a page come from
// the state and not from a load. The place and conversation tests use ContentState without pages.
struct ContentStateFixture : ::testing::Test, ContentServices
{
    void SetUp() override
    {
        session->setToken(QStringLiteral("a-token"));
        Feedback::instance().clearHistory();
        // Item 7 stands in the home feed, the home help tab and the user's own help requests.
        server.on("GET", "/contents/recommendations", envelope(pageOf({contentRecord(7, "HELP")}, 1, 10)));
        server.on("GET", "/personal/user/contents", envelope(pageOf({contentRecord(7, "HELP")}, 1, 15)));
        server.on("GET", "/contents/7", envelope(contentRecord(7, "HELP")));
        server.on("GET", "/contents/7/comments", envelope(pageOf({})));
    }

    // The help tab is refreshed explicitly here, while the feed is left to registryInit. Both
    // lists are settled before the return because the tests read row 0 straight away.
    std::unique_ptr<HomeController> makeHome()
    {
        auto home = std::make_unique<HomeController>(HomeController::Dependencies{
            .contents = contents,
            .activities = activities,
            .session = *session,
            .clock = clock,
            .state = contentState,
            .objectStoreBase = QStringLiteral("https://oss.example"),
        });
        home->registryInit();
        home->helpItems()->refresh();
        settle(home->feedItems());
        settle(home->helpItems());
        return home;
    }
    std::unique_ptr<MyHelpRequestsController> makeOwnHelp()
    {
        auto page = std::make_unique<MyHelpRequestsController>(contents, contentState, clock,
                                                               QStringLiteral("https://oss.example"));
        page->registryInit();
        settle(page->helpRequests());
        return page;
    }
    // The page gets only an id, so it has no item until its own load ends; that is why hasItem()
    // is waited for. The player factory returns a null pointer, so no media player exists in these
    // tests.
    std::unique_ptr<FeedDetailController> makeDetail()
    {
        auto detail = std::make_unique<FeedDetailController>(
            contents, *session, contentState, clock, QStringLiteral("https://oss.example"),
            [] { return std::unique_ptr<MediaPlayer>(); }, QVariantMap{{"contentId", 7}});
        detail->registryInit();
        waitUntil([&] { return detail->hasItem(); });
        return detail;
    }
    // The short spin comes first so that a load which is only queued can raise its flag; without
    // it an idle list could pass the check before its load began.
    static void settle(ListModelBase* list)
    {
        spin(10ms);
        waitUntil([list] { return !list->loading() && !list->loadingMore() && !list->refreshing(); });
    }
    /// Like and favourite of one shown item, as (isLiked, likeCount, isFavorited, collectCount).
    static std::tuple<bool, qint64, bool, qint64> fieldsOf(const FeedItem& item)
    {
        return {item.isLiked, item.likeCount, item.isFavorited, item.collectCount};
    }
};

// The like is refused after 150 ms and the favourite is accepted meanwhile, so the two overlap on
// one item. Each row goes from (false, 5, false, 2) to (true, 6, false, 2) with the like, and ends
// at (false, 5, true, 3) once the refusal has taken back the like and the favourite has stayed.
TEST_F(ContentStateFixture, AToggleShowsInEveryListAndARefusalTakesBackOnlyItsOwnFields)
{
    server.on("POST", "/contents/7/like", businessError(1, "太快了").after(150ms));
    server.on("POST", "/contents/7/collect", envelope());
    auto home = makeHome();
    auto own = makeOwnHelp();
    // The rows are read anew at each call, so the two loops below compare two different moments.
    const auto everywhere = [&] {
        return QList{fieldsOf(home->feedList().at(0)), fieldsOf(home->helpList().at(0)),
                     fieldsOf(own->helpRequestList().at(0))};
    };

    // The like starts from the own list, the favourite from the home feed.
    auto like = contentState.toggle(own->helpRequestList().at(0), false);
    // Nothing has been awaited yet, so the 6 is the state's own early count and not the server's
    // answer.
    for (const auto& shown : everywhere())
        EXPECT_EQ(shown, std::make_tuple(true, 6, false, 2)) << "shown at once in every list";
    // The second argument picks the field: true is the favourite, false the like. The favourite is
    // awaited first, while the like is still open, so that the later refusal has a kept change it
    // could damage.
    awaitTask(home->toggle(7, true));
    awaitTask(std::move(like));

    for (const auto& shown : everywhere())
        EXPECT_EQ(shown, std::make_tuple(false, 5, true, 3)) << "the refused like only goes back";
    // The undone like leaves its two fields empty instead of holding the old values false and 5;
    // only the favourite pair is still laid over server copies.
    EXPECT_EQ(contentState.overrides().at(7), (ContentState::Override{{}, {}, true, 3}));
    ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1);
    EXPECT_EQ(Feedback::instance().snackbarHistory().at(0).first, tr_("error"));
    EXPECT_TRUE(Feedback::instance().snackbarHistory().at(0).second.startsWith("操作失败: "));

    // A list loaded afterwards shows the kept favourite too.
    auto again = makeOwnHelp();
    // The server still sends this item as not favourited with a count of 2, so true and 3 can only
    // come from the override.
    EXPECT_EQ(fieldsOf(again->helpRequestList().at(0)), std::make_tuple(false, 5, true, 3));
}

// The refusal takes 200 ms and the page is destroyed long before that, so the undo has to run
// without the controller that started the like.
TEST_F(ContentStateFixture, ALikeFromAClosedDetailPageStillEndsAndIsUndoneOnTheFeed)
{
    server.on("POST", "/contents/7/like", businessError(1, "太快了").after(200ms));
    auto home = makeHome();
    auto detail = makeDetail();

    detail->toggleLike();
    // Lets the like start and reach the feed, while staying well short of the 200 ms answer.
    spin(20ms);
    EXPECT_TRUE(home->feedList().at(0).isLiked) << "the feed shows the detail page's like";
    // Back to the feed before the answer.
    detail->registryDispose();
    spin(10ms);
    // From here on the detail controller no longer exists; a pending like that still used it would
    // touch freed memory.
    detail.reset();

    ASSERT_TRUE(waitUntil([&] { return !home->feedList().at(0).isLiked; }, 3s));
    EXPECT_EQ(home->feedList().at(0).likeCount, 5);
    // The like was the only change, so undoing it removes the whole entry for item 7, unlike the
    // test above where a favourite keeps it.
    EXPECT_TRUE(contentState.overrides().empty());
    ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1) << "the refusal is told on the page shown";
}

// The detail load takes 150 ms and brings a copy with the like unset and 5 likes. The card's like
// is done before that copy arrives, so the test shows that the override wins over a later load.
TEST_F(ContentStateFixture, TheDetailPageShowsWhatACardChangedAndKeepsItOverItsOwnLoad)
{
    server.on("POST", "/contents/7/like", envelope());
    server.on("GET", "/contents/7", envelope(contentRecord(7, "HELP")).after(150ms));
    auto home = makeHome();
    // The page is opened with the whole item and not just an id, so feedItem() can be read before
    // the load has ended.
    auto detail = std::make_unique<FeedDetailController>(
        contents, *session, contentState, clock, QStringLiteral("https://oss.example"),
        [] { return std::unique_ptr<MediaPlayer>(); }, QVariant::fromValue(home->feedList().at(0)));
    detail->registryInit();

    // A like on the card while the page loads a server copy that does not show it yet.
    awaitTask(home->toggle(7, false));
    EXPECT_TRUE(detail->feedItem()->isLiked);
    // Twice the delay of the load, so the stale server copy has arrived when the fields are
    // compared.
    spin(300ms);
    EXPECT_EQ(fieldsOf(*detail->feedItem()), std::make_tuple(true, 6, false, 2));
}

TEST_F(ContentStateFixture, EachAddressIsAskedOnceAndEachPageWordsItsPlace)
{
    server.on("GET", "/ip/203.0.113.1", Reply::json(QJsonObject{{"city", "深圳"}}).after(100ms));
    server.on("GET", "/ip/198.51.100.9", Reply::json(QJsonObject{}, 500));
    // Sends the geolocation client's calls to the local server, whatever host its base address
    // names, so they can be counted there.
    LoopbackNetworkAccessManager network(server.port());
    IpGeolocationClient places(QStringLiteral("https://geo.example"), &network);
    // A state of its own, because this test needs a geolocation client under its control. It is
    // declared after the client and the network, so it is destroyed before the objects it was
    // given by pointer.
    ContentState state(contents, &places);
    // Each page passes its own words when it reads a place. One lookup can therefore show as
    // "loading…" on one page and as "加载中..." on another.
    const ContentState::PlaceWords home{"loading…", "unknown"};
    const ContentState::PlaceWords own{"加载中...", "未知地点"};

    EXPECT_FALSE(state.placeText("203.0.113.1", home).has_value()) << "not asked yet";
    QSignalSpy changes(&state, &ContentState::placesChanged);
    // The list holds a duplicate and an empty address; both are dropped, and the two addresses
    // left are announced by a single signal.
    state.locate(QStringList{"203.0.113.1", "203.0.113.1", "198.51.100.9", ""});
    EXPECT_EQ(changes.count(), 1) << "one change for a page's addresses";
    state.locate("203.0.113.1");
    state.locate("");
    EXPECT_EQ(changes.count(), 1) << "no change for an address asked already, or none";
    EXPECT_EQ(state.placeText("203.0.113.1", home), "loading…");
    EXPECT_EQ(state.placeText("203.0.113.1", own), "加载中...");
    // Both addresses have been asked for by now, so place() has an entry for each and can be
    // dereferenced.
    ASSERT_TRUE(waitUntil([&] {
        return state.place("203.0.113.1")->state != ContentState::Place::State::Loading &&
               state.place("198.51.100.9")->state != ContentState::Place::State::Loading;
    }));
    EXPECT_EQ(state.placeText("203.0.113.1", own), "深圳");
    EXPECT_EQ(state.placeText("198.51.100.9", home), "unknown");
    EXPECT_EQ(state.placeText("198.51.100.9", own), "未知地点");
    EXPECT_FALSE(state.placeText("", own).has_value()) << "an empty address is not looked up";

    state.locate("198.51.100.9"); // a failed one is not asked again
    // Gives a repeated request time to reach the server, so that the counts below would show it.
    spin(50ms);
    // This address was asked for three times, twice in the list and once alone, and still made one
    // request.
    EXPECT_EQ(server.requestsTo("GET", "/ip/203.0.113.1").size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/ip/198.51.100.9").size(), 1);
}

// The chat target of a tenant joins user id and tenant id, so 200 and 31 give "200_31"; a user's
// is the user id alone, and a missing id gives an empty target. The name is the nickname, then the
// tenant name, then "未知用户".
TEST(ContentStateConversation, ThePublishersChatByKindOfPublisher)
{
    Account current;
    current.accountId = "100_9";
    current.type = "business";
    struct Case
    {
        const char* idType;
        std::optional<qint64> userId;
        std::optional<qint64> tenantId;
        std::optional<QString> nickname;
        std::optional<QString> tenantName;
        QString target;
        QString name;
    };
    const Case cases[] = {
        {"TENANT", 200, 31, std::nullopt, QString("街坊会"), "200_31", "街坊会"},
        {"USER", 7, std::nullopt, QString("陈太"), std::nullopt, "7", "陈太"},
        // An empty nickname counts as none.
        {"USER", 7, std::nullopt, QString(""), QString("街坊会"), "7", "街坊会"},
        {"USER", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "", "未知用户"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        PubId publisher;
        publisher.idType = c.idType;
        publisher.userId = c.userId;
        publisher.tenantId = c.tenantId;
        publisher.userNickname = c.nickname;
        publisher.tenantName = c.tenantName;
        const Conversation chat =
            ContentState::conversationWithPublisher(publisher, current, QStringLiteral("https://oss.example"));
        EXPECT_EQ(chat.chatTargetId, c.target);
        EXPECT_EQ(chat.nickname, c.name);
        // None of the publishers has an avatar set, so the conversation has none either, not an
        // empty address.
        EXPECT_FALSE(chat.avatarUri.has_value());
        // The owner is the current account in every case, whoever the publisher is.
        EXPECT_EQ(chat.ownerId, "100_9");
        EXPECT_EQ(chat.ownerType, "business");
        EXPECT_FALSE(chat.isGroup);
    }
}

} // namespace
