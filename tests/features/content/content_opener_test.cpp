// Opening a tapped content item by its type, and the publisher sheet's
// rules by account.
#include "features/content/content_opener.h"
#include "features/content/content_state.h"
#include "features/content/publisher_sheet.h"

#include "platform/async/detached.h"
#include "platform/controller/controller.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "route_names.h"

#include "support/async.h"
#include "support/content_services.h"
#include "support/rest_server.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Without an actual id the key is left out of the object entirely; that is how a content item
// without its target is served below.
QJsonObject content(qint64 id, const QString& type, std::optional<qint64> actual)
{
    QJsonObject o{{"id", id},
                  {"createTime", "2026-05-01T10:00:00"},
                  {"updateTime", "2026-05-01T10:00:00"},
                  {"pubTime", "2026-05-01T10:00:00"},
                  {"title", "t"},
                  {"contentType", type}};
    if (actual) o.insert("actualContentId", *actual);
    return o;
}

Account account(const QString& id, const QString& type)
{
    Account a;
    a.accountId = id;
    a.type = type;
    return a;
}

PubId publisher(const QString& idType, std::optional<qint64> userId, std::optional<qint64> tenantId = {})
{
    PubId p;
    p.idType = idType;
    p.userId = userId;
    p.tenantId = tenantId;
    return p;
}

// The item as a list would hold it, without actualContentId. For an activity or a questionnaire
// the opener therefore has to fetch the content first to learn what it stands for.
FeedItem tapped(qint64 id, const QString& type)
{
    return FeedItem::fromJson(content(id, type, std::nullopt));
}

/// The page an opening runs in.
struct OpeningPage : Controller
{
    using Controller::background;
};

// The server and the two services come from ContentServices. As a base class it is built before
// the members, so the opener can be given its services right in its initialiser.
struct OpenerFixture : ::testing::Test, ContentServices
{
    ContentOpener opener{contents, activities};
    OpeningPage page;
    // Records the calls that switch the spinner, in order: true for on, false for off.
    QList<bool> waiting;

    void SetUp() override
    {
        // The routes are registered by name only, which is enough to check where an opening leads
        // and with which argument.
        std::vector<RouteDefinition> routes;
        for (const QString& name : {Routes::dashboard(), Routes::helpDetail(), Routes::feedDetail(),
                                    Routes::activityDetail(), Routes::questionnaireDetail(),
                                    Routes::videoPlayer()})
            routes.push_back({name, {}, {}, Transition::Default, {}});
        Router::instance().setRoutes(std::move(routes));
        Router::instance().push(Routes::dashboard());
        // The message history belongs to a shared instance, so what earlier tests showed would
        // otherwise be counted here too.
        Feedback::instance().clearHistory();
    }
    void TearDown() override { Router::instance().reset(); }

    // Starts the opening under the page, whose Live tells the opener whether the page is still
    // there. The item is captured by value, because a detached opening outlasts the temporary that
    // was passed in.
    QCoro::Task<> opening(const FeedItem& item)
    {
        return page.background(QStringLiteral("Opening"), [this, item](Live live) {
            return opener.open(item, live, [this](bool on) { waiting.append(on); });
        });
    }
    // Returns once the opening has ended; the test that closes the page half-way uses opening()
    // directly instead.
    void open(const FeedItem& item) { awaitTask(opening(item)); }
};

TEST_F(OpenerFixture, PlainTypesOpenAtOnceWithoutARequest)
{
    // A type that the opener does not know is treated like INFO and goes to the feed detail.
    const std::pair<const char*, QString> cases[] = {
        {"HELP", Routes::helpDetail()},
        {"INFO", Routes::feedDetail()},
        {"SOMETHING_NEW", Routes::feedDetail()},
    };
    for (const auto& [type, route] : cases) {
        open(tapped(3, QString::fromLatin1(type)));
        EXPECT_EQ(Router::instance().currentRoute(), route) << type;
        // The tapped item itself is handed to the page, recognisable here by its id 3.
        EXPECT_EQ(Router::instance().arguments().value<FeedItem>().id, 3) << type;
        Router::instance().back();
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(waiting.isEmpty()) << "no spinner for what opens at once";
}

TEST_F(OpenerFixture, ActivityAndQuestionnaireOpenWhatTheyStandFor)
{
    // Opening an activity takes two requests: content 5 names the activity 77, which is then
    // fetched by that id.
    server.on("GET", "/contents/5", envelope(content(5, "ACTIVITY", 77)));
    server.on("GET", "/content/activities/77",
              envelope(QJsonObject{{"id", 77}, {"title", "义工日"}, {"status", "PUBLISHED"}}));
    open(tapped(5, "ACTIVITY"));
    EXPECT_EQ(Router::instance().currentRoute(), Routes::activityDetail());
    // One on and one off for both requests together; the spinner does not flicker between them.
    EXPECT_EQ(waiting, (QList<bool>{true, false}));
    Router::instance().back();

    server.on("GET", "/contents/6", envelope(content(6, "QUESTIONNAIRE", 88)));
    open(tapped(6, "QUESTIONNAIRE"));
    EXPECT_EQ(Router::instance().currentRoute(), Routes::questionnaireDetail());
    // The questionnaire page is given only the id 88 that the content names, so no further reply
    // has to be served.
    EXPECT_EQ(Router::instance().arguments().toLongLong(), 88);
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

TEST_F(OpenerFixture, AFailedFetchOpensNothingAndTellsWhy)
{
    // The two failures differ in kind: content 5 arrives but does not name its activity, while the
    // request for content 6 is itself refused.
    server.on("GET", "/contents/5", envelope(content(5, "ACTIVITY", std::nullopt)));
    server.on("GET", "/contents/6", businessError(500, "服务器忙"));
    open(tapped(5, "ACTIVITY"));
    open(tapped(6, "QUESTIONNAIRE"));

    EXPECT_EQ(Router::instance().currentRoute(), Routes::dashboard());
    EXPECT_EQ(waiting, (QList<bool>{true, false, true, false})) << "the spinner goes in every case";
    const auto& shown = Feedback::instance().snackbarHistory();
    ASSERT_EQ(shown.size(), 2);
    // Only the end of the first message is compared, so its lead-in is left open; the second is
    // compared in full.
    EXPECT_TRUE(shown.at(0).second.endsWith("Exception: 内容数据中缺少活动ID (actualContentId is null)"))
        << shown.at(0).second.toStdString();
    EXPECT_EQ(shown.at(1).second, "无法加载问卷详情: Exception: 获取内容详情失败: 服务器忙");
}

TEST_F(OpenerFixture, APageClosedDuringTheFetchOpensNothing)
{
    // The reply comes after 200 ms, which leaves time to close the page in between. The 400 ms
    // spent spinning below reach past it, so a late reply would still have its chance to do
    // something.
    server.on("GET", "/contents/5",
              envelope(content(5, "ACTIVITY", 77)).after(std::chrono::milliseconds(200)));
    server.on("GET", "/content/activities/77",
              envelope(QJsonObject{{"id", 77}, {"title", "义工日"}, {"status", "PUBLISHED"}}));
    // Detached because awaiting the opening would let it finish before the page could be closed.
    runDetached(opening(tapped(5, "ACTIVITY")), QStringLiteral("Opening"));
    page.registryDispose();
    spin(std::chrono::milliseconds(400));

    EXPECT_EQ(Router::instance().currentRoute(), Routes::dashboard());
    EXPECT_EQ(waiting, QList<bool>{true}) << "the closed page's spinner is not touched again";
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
    // A reply for the activity is served, so a missing request means that the opening stopped
    // after the first reply and did not go on to the second.
    EXPECT_TRUE(server.requestsTo("GET", "/content/activities/77").isEmpty());
}

TEST_F(OpenerFixture, AVideoCardPlaysItsFirstVideoFromTheObjectStore)
{
    const QString base = QStringLiteral("https://oss.example");
    FeedItem item = tapped(7, "INFO");
    item.subtype = QStringLiteral("VIDEO");
    // The cover stands first, so the expected address shows that the resource is picked by its
    // type and not by its place.
    item.resources = {{QStringLiteral("IMAGE"), QStringLiteral("/sample/video/107-cover.png"), true},
                      {QStringLiteral("VIDEO"), QStringLiteral("/sample/video/107.avi"), false}};
    ContentOpener::openVideo(item, base);
    EXPECT_EQ(Router::instance().currentRoute(), Routes::videoPlayer());
    EXPECT_EQ(Router::instance().arguments().toString(), "https://oss.example/sample/video/107.avi")
        << "the path the server sent, under the object store, as the detail page plays it";
    Router::instance().back();

    // No video, or one that is no web address once joined: nothing plays.
    for (const QString& uri : {QString(), QStringLiteral("file:///tmp/a.mp4")}) {
        // Neither an empty address nor a local file may be played, although both entries are of
        // the type VIDEO.
        item.resources = {{QStringLiteral("VIDEO"), uri, false}};
        ContentOpener::openVideo(item, base);
    }
    item.resources.clear();
    ContentOpener::openVideo(item, base);
    EXPECT_EQ(Router::instance().currentRoute(), Routes::dashboard());
    const auto& shown = Feedback::instance().snackbarHistory();
    // Two rounds of the loop and the item without resources make 3 messages.
    ASSERT_EQ(shown.size(), 3);
    for (const auto& [title, text] : shown)
        EXPECT_EQ(title + " / " + text, QStringLiteral("错误 / 未找到有效的视频资源"));
}

TEST(PublisherSheet, OfferedByAccountAndPublisher)
{
    // The business account's id is made of the user's 100 and the organisation's 9, in the same
    // form as a publisher with both ids.
    const Account personal = account("100", "personal");
    const Account business = account("100_9", "business");
    auto item = [](std::optional<PubId> pubId) {
        FeedItem i;
        i.pubId = std::move(pubId);
        return i;
    };
    const PubId me = publisher("USER", 100);
    const PubId other = publisher("USER", 200);
    // This publisher carries the user's own id 100 as well, yet the sheet is offered for it.
    // Comparing user ids alone would wrongly take it for the user's own item.
    const PubId myOrganisation = publisher("TENANT", 100, 9);
    struct Case
    {
        const char* what;
        FeedItem item;
        QList<Account> accounts;
        std::optional<Account> current;
        bool offered;
    };
    // The fourth case is why the list of accounts is passed along with the current one: the item
    // belongs to the personal account while the business account is current, and it still counts
    // as the user's own.
    const Case cases[] = {
        {"a guest", item(other), {}, std::nullopt, false},
        {"no publisher", item(std::nullopt), {personal}, personal, false},
        {"the user's own item", item(me), {personal, business}, personal, false},
        {"the own item while the organisation is current", item(me), {personal, business}, business, false},
        {"another person", item(other), {personal}, personal, true},
        {"the user's organisation", item(myOrganisation), {personal, business}, personal, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(publishersheet::offered(c.item, c.accounts, c.current), c.offered) << c.what;

    const QStringList organisationEntries = publishersheet::entries(myOrganisation);
    // The size is asserted first because front() and back() must not be called on an empty list.
    ASSERT_EQ(organisationEntries.size(), 3);
    EXPECT_EQ(organisationEntries.front(), "主页");
    EXPECT_EQ(organisationEntries.back(), "拉黑");
    EXPECT_EQ(publishersheet::entries(other).size(), 2) << "a person has no page entry";
}

TEST(PublisherSheet, TheConversationNamesThePublisher)
{
    const Account current = account("100_9", "business");
    PubId organisation = publisher("TENANT", 200, 31);
    organisation.tenantName = "街坊会";
    organisation.tenantAvatarUri = "/t/31.png";
    const QString base = QStringLiteral("https://oss.example");
    const Conversation c = ContentState::conversationWithPublisher(organisation, current, base);
    // An organisation's chat is keyed by user and organisation together, 200 and 31, while a
    // person's further down is keyed by the user's id alone.
    EXPECT_EQ(c.chatTargetId, "200_31");
    EXPECT_EQ(c.nickname, "街坊会");
    EXPECT_EQ(c.avatarUri, "https://oss.example/t/31.png")
        << "an address: the chat stores it, and the conversation list shows what is stored";
    EXPECT_FALSE(c.isGroup);
    EXPECT_EQ(c.unreadCount, 0);
    EXPECT_EQ(c.ownerId, "100_9");
    EXPECT_EQ(c.ownerType, "business");

    const Conversation person = ContentState::conversationWithPublisher(publisher("USER", 7), current, base);
    EXPECT_EQ(person.chatTargetId, "7");
    EXPECT_EQ(person.nickname, "未知用户");
    EXPECT_FALSE(person.avatarUri.has_value());

    // A web address stays; another scheme is never an avatar.
    PubId pictured = publisher("USER", 8);
    pictured.userAvatarUri = "https://img.example/8.png";
    EXPECT_EQ(ContentState::conversationWithPublisher(pictured, current, base).avatarUri, "https://img.example/8.png");
    // The same publisher with a file address ends up with no avatar at all; the address is neither
    // kept nor joined to the store's.
    pictured.userAvatarUri = "file:///home/u/8.png";
    EXPECT_FALSE(ContentState::conversationWithPublisher(pictured, current, base).avatarUri.has_value());
}

} // namespace
