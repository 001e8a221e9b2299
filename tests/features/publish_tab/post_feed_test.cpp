// The publish tab's two lists and its sheet against the loopback server.
#include "features/publish_tab/own_content_fixture.h"
#include "features/publish_tab/post_feed_controller.h"
#include "platform/geo/ip_geolocation_client.h"

#include "support/loopback_network_access_manager.h"
#include "support/model_check.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Fixture for the publish tab. The two flags stand in for the session: makeTab() hands the
// controller lambdas that read them on each call, so a test can flip a flag before or after the
// controller is built. A flag that should affect the first load has to be set before makeTab(),
// because showing() starts that load.
struct PostFeedTest : OwnContentFixture
{
    bool organisation = false;
    bool signedIn = true;

    // A member and not a local of makeTab(), so that the state given to the controller outlives
    // the pointer returned to the test body.
    std::unique_ptr<ContentState> placesState;

    // Builds the controller and takes it through registryInit() and showing(), in that order. With
    // a geolocation client it gets a ContentState of its own that can look addresses up; without
    // one it shares the fixture's. Loads are still running on return, so tests settle a list
    // before they read it.
    std::unique_ptr<PostFeedController> makeTab(IpGeolocationClient* places = nullptr)
    {
        if (places) placesState = std::make_unique<ContentState>(contents, places, session.get());
        auto tab = std::make_unique<PostFeedController>(
            contents,
            PostFeedController::Session{[this] { return organisation; }, [this] { return signedIn; }},
            clock, QStringLiteral("https://oss.example"), placesState ? *placesState : contentState);
        tab->registryInit();
        tab->showing();
        return tab;
    }
    /// Pages of the user's own contents: `pages[n - 1]` answers page n, then empty pages.
    void servePersonal(QList<QJsonArray> pages)
    {
        // The handler captures the pages by value because it runs long after servePersonal() has
        // returned. Page numbers start at 1, hence `number - 1`; a request without a number counts
        // as page 1.
        server.on("GET", "/personal/user/contents", [pages](const RecordedRequest& request) {
            const int number = request.queryValue("pageNumber").value_or("1").toInt();
            return envelope(pageOf(number <= pages.size() ? pages.at(number - 1) : QJsonArray{}, number, 10));
        });
    }
    // Takes `a` by value and appends to that copy, so neither of the caller's arrays changes.
    static QJsonArray join(QJsonArray a, const QJsonArray& b)
    {
        for (const QJsonValue& v : b)
            a.append(v);
        return a;
    }
};

// The handler ignores contentType, so the HELP records 50 to 53 come back as well and the
// controller has to drop them. Whether a next page may exist depends on the ten records received,
// not on the six kept. Page 2 brings three records, fewer than ten, and ends the list.
TEST_F(PostFeedTest, AFullFirstPageIsFollowedByTheNextOneAndAShortPageEndsTheList)
{
    // Six posts among ten: the page was full, so a next one may exist.
    servePersonal(
        {join(contentRecords(1, 6, "INFO"), contentRecords(50, 4, "HELP")), contentRecords(7, 3, "INFO")});
    auto tab = makeTab();
    ModelCheck check(tab->infoItems());
    settle(tab->infoItems());
    EXPECT_EQ(idsOf(tab->infoList()), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(tab->infoItems()->atEnd()) << "a full first page must not end the list";

    tab->infoItems()->fetchMore();
    settle(tab->infoItems());
    EXPECT_EQ(idsOf(tab->infoList()), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(tab->infoItems()->atEnd());

    const QList<RecordedRequest> asked = server.requestsTo("GET", "/personal/user/contents");
    ASSERT_EQ(asked.size(), 2);
    // The whole query is compared, which fixes the names, the order and the page size; for the
    // second page just the number matters.
    EXPECT_EQ(asked[0].query, "paginationNeeded=true&pageNumber=1&pageSize=10&contentType=INFO");
    EXPECT_EQ(asked[1].queryValue("pageNumber"), "2");
    EXPECT_TRUE(tab->helpList().isEmpty()) << "the help list loads when its tab is first shown";
}

// Counts requests to tell a load from a mere tab change: one for the posts, one when the help tab
// is first shown, and one for the tap on the selected tab.
TEST_F(PostFeedTest, TheHelpTabLoadsWhenFirstShownAndReloadsOnlyOnATapOfTheSelectedTab)
{
    servePersonal({join(contentRecords(1, 2, "INFO"), contentRecords(50, 2, "HELP"))});
    auto tab = makeTab();
    settle(tab->infoItems());
    tab->tabChanged(1);
    EXPECT_EQ(tab->currentType(), "HELP");
    settle(tab->helpItems());
    EXPECT_EQ(idsOf(tab->helpList()), (QList<qint64>{50, 51}));
    EXPECT_TRUE(tab->helpItems()->atEnd());

    // Back and forth: lists with items are not fetched again.
    tab->tabChanged(0);
    tab->tabChanged(1);
    settle(tab->helpItems());
    EXPECT_EQ(server.requestsTo("GET", "/personal/user/contents").size(), 2);

    // The selected tab tapped again: a reload that keeps each item once.
    tab->refreshCurrentTab();
    settle(tab->helpItems());
    const QList<RecordedRequest> asked = server.requestsTo("GET", "/personal/user/contents");
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2].queryValue("contentType"), "HELP");
    // The reload brings the same two records again. Still two ids means that the answer replaced
    // the rows; appending would give 50, 51, 50, 51.
    EXPECT_EQ(idsOf(tab->helpList()), (QList<qint64>{50, 51}));
}

// For a guest both lists count as ended, not as waiting for a first page; a view that scrolls
// therefore has nothing to fetch.
TEST_F(PostFeedTest, AGuestSeesTwoEmptyListsWithoutARequest)
{
    signedIn = false;
    auto tab = makeTab();
    settle(tab->infoItems());
    settle(tab->helpItems());
    for (ListModelBase* list : {tab->infoItems(), tab->helpItems()}) {
        EXPECT_EQ(list->count(), 0);
        EXPECT_TRUE(list->atEnd());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// Unlike a personal account, an organisation gets mixed pages from one endpoint, and the
// controller deals each page out to both lists by type. Page 1 holds 3 + 2 + 5 = 10 records, a
// full page, so page 2 is still to come; the five activities appear in neither list.
TEST_F(PostFeedTest, AnOrganisationFetchesBothListsWithOneRequestPerPage)
{
    organisation = true;
    server.on("GET", "/personal/tenant/contents", [](const RecordedRequest& request) {
        const int number = request.queryValue("pageNumber").value_or("1").toInt();
        QJsonArray records;
        if (number == 1) {
            records = contentRecords(1, 3, "INFO");
            for (const QJsonValue& v : contentRecords(20, 2, "HELP"))
                records.append(v);
            for (const QJsonValue& v : contentRecords(40, 5, "ACTIVITY"))
                records.append(v);
        } else if (number == 2) {
            // One record is a short page, so this answer ends both lists, including the info list
            // that gains nothing from it.
            records = contentRecords(60, 1, "HELP");
        }
        return envelope(pageOf(records, number, 10));
    });
    auto tab = makeTab();
    ModelCheck infoCheck(tab->infoItems());
    ModelCheck helpCheck(tab->helpItems());
    settle(tab->infoItems());
    settle(tab->helpItems());
    EXPECT_EQ(idsOf(tab->infoList()), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(idsOf(tab->helpList()), (QList<qint64>{20, 21}));
    EXPECT_EQ(server.requestsTo("GET", "/personal/tenant/contents").size(), 1);

    // A tab change loads nothing; scrolling on shares the next page too.
    tab->tabChanged(1);
    tab->helpItems()->fetchMore();
    settle(tab->helpItems());
    // Page 2 has already been fetched for the help list, so this call finds the shared end and
    // sends nothing; the count below stays at 2.
    tab->infoItems()->fetchMore();
    settle(tab->infoItems());
    EXPECT_EQ(idsOf(tab->helpList()), (QList<qint64>{20, 21, 60}));
    EXPECT_EQ(idsOf(tab->infoList()), (QList<qint64>{1, 2, 3}));
    EXPECT_TRUE(tab->infoItems()->atEnd());
    EXPECT_TRUE(tab->helpItems()->atEnd());
    EXPECT_EQ(server.requestsTo("GET", "/personal/tenant/contents").size(), 2);
}

// Both routes fail in both rounds, so the wording can come just from the account kind. For an
// organisation the two lists depend on one request, and its failure must not be reported once per
// list.
TEST_F(PostFeedTest, AFailedLoadShowsOneSnackbarNamingTheAccountKind)
{
    for (const bool organisationAccount : {false, true}) {
        SCOPED_TRACE(organisationAccount ? "organisation" : "personal");
        organisation = organisationAccount;
        // The history belongs to a singleton and outlives the controller. Without this the second
        // round would also count the first round's message.
        Feedback::instance().clearHistory();
        server.on("GET", "/personal/user/contents", businessError(500, "维护中"));
        server.on("GET", "/personal/tenant/contents", businessError(500, "维护中"));
        auto tab = makeTab();
        settle(tab->infoItems());
        settle(tab->helpItems());
        // Leaves time for a second message to turn up before exactly one is asserted.
        spin(std::chrono::milliseconds(20));
        ASSERT_EQ(snackbars().size(), 1);
        EXPECT_EQ(snackbars()[0].first, "错误");
        EXPECT_TRUE(
            snackbars()[0].second.startsWith(organisationAccount ? "加载服务号内容失败: " : "加载内容失败: "))
            << snackbars()[0].second.toStdString();
        EXPECT_EQ(tab->infoItems()->count(), 0);
    }
}

// Five records cover the cases: one address twice, one with a country but no city, one whose
// lookup fails, and one empty.
TEST_F(PostFeedTest, EachAddressIsLookedUpOnceAndTheCardsShowItsCityElseCountryElseUnknown)
{
    QJsonArray records = contentRecords(1, 5, "INFO");
    const QStringList ips{"203.0.113.1", "203.0.113.1", "203.0.113.2", "198.51.100.9", ""};
    for (int i = 0; i < records.size(); ++i) {
        // toObject() returns a copy, so the changed record has to be written back into the array.
        QJsonObject record = records[i].toObject();
        record["pubIp"] = ips[i];
        records[i] = record;
    }
    servePersonal({records});
    // The delay keeps this lookup open until the rows are in; otherwise the loading text checked
    // below might already be gone.
    server.on("GET", "/ip/203.0.113.1",
              Reply::json(QJsonObject{{"city", "深圳"}, {"country", "中国"}})
                  .after(std::chrono::milliseconds(200)));
    server.on("GET", "/ip/203.0.113.2", Reply::json(QJsonObject{{"city", ""}, {"country", "中国"}}));
    // The body does carry a city. That the card still shows the unknown place proves that the
    // status decides.
    server.on("GET", "/ip/198.51.100.9", Reply::json(QJsonObject{{"city", "x"}}, 500));
    LoopbackNetworkAccessManager network(server.port());
    IpGeolocationClient places(QStringLiteral("https://geo.example"), &network);
    auto tab = makeTab(&places);
    // Every card reads its place again at each change: a page's addresses make one.
    int changesWithTheRows = -1;
    int changes = 0;
    QObject::connect(tab.get(), &OwnContentController::placesChanged, [&] { ++changes; });
    // Notes how many place changes had been announced when the rows came in. 1 means a single
    // announcement for the whole page, made before its rows; -1 would mean that no row was
    // inserted.
    QObject::connect(tab->infoItems(), &QAbstractItemModel::rowsInserted, [&] { changesWithTheRows = changes; });
    settle(tab->infoItems());
    EXPECT_EQ(changesWithTheRows, 1);

    EXPECT_EQ(tab->placeText("203.0.113.1"), "加载中...") << "until the answer is in";
    ASSERT_TRUE(waitUntil([&] {
        return tab->placeText("203.0.113.1") != "加载中..." && tab->placeText("203.0.113.2") != "加载中..." &&
               tab->placeText("198.51.100.9") != "加载中...";
    }));
    EXPECT_EQ(tab->placeText("203.0.113.1"), "深圳");
    EXPECT_EQ(tab->placeText("203.0.113.2"), "中国");
    EXPECT_EQ(tab->placeText("198.51.100.9"), "未知地点") << "a failed lookup";
    EXPECT_EQ(tab->placeText(""), "未知地点") << "no address";
    EXPECT_EQ(tab->placeText("192.0.2.1"), "192.0.2.1") << "an address this page did not ask about";
    // The version goes up by one with each signal, so it equals the number of signals counted
    // since the tab was made.
    EXPECT_EQ(tab->placesVersion(), changes);
    EXPECT_EQ(server.requestsTo("GET", "/ip/203.0.113.1").value(0).queryValue("lang"), "zh-CN");

    // A reload, and a failed address, ask nothing again.
    tab->refreshCurrentTab();
    settle(tab->infoItems());
    spin(std::chrono::milliseconds(20));
    for (const char* ip : {"203.0.113.1", "203.0.113.2", "198.51.100.9"})
        EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/ip/") + ip).size(), 1) << ip;
}

TEST_F(PostFeedTest, LikeAndFavouriteOnlyShowTheirNotice)
{
    servePersonal({contentRecords(1, 1, "INFO")});
    auto tab = makeTab();
    settle(tab->infoItems());
    // Drops the feed's own load from the log, so the empty check below speaks for the two taps
    // alone.
    server.clearRequests();
    tab->likeTapped();
    tab->favoriteTapped();
    spin(std::chrono::milliseconds(20));
    EXPECT_EQ(snackbars(),
              (QList<QPair<QString, QString>>{{"提示", "点赞功能待实现"}, {"提示", "收藏功能待实现"}}));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(tab->infoList().at(0).likeCount, 5);
    EXPECT_FALSE(tab->infoList().at(0).isLiked);
}

TEST_F(PostFeedTest, TheSheetFollowsTheAccountKindAndHasNoProductEntry)
{
    auto tab = makeTab();
    // Asks for the options afresh on each call, so each comparison sees the flags as they are at
    // that moment.
    auto keys = [&] {
        QStringList out;
        for (const QVariant& entry : tab->createOptions())
            out << entry.toMap().value("key").toString();
        return out;
    };
    EXPECT_EQ(keys(), (QStringList{"publish_info", "publish_questionnaire", "publish_help"}));
    signedIn = false;
    EXPECT_EQ(keys(), (QStringList{"publish_info", "publish_questionnaire", "publish_help"}));
    // signedIn is still false here, so the account kind alone swaps the help entry for the
    // activity entry.
    organisation = true;
    EXPECT_EQ(keys(), (QStringList{"publish_info", "publish_questionnaire", "publish_activity"}));
    EXPECT_EQ(tab->createOptions().at(2).toMap().value("route"), "/work/activity-creation");
}

} // namespace
