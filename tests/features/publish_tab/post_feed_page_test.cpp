// The publish tab in the dashboard: the end row after a full first page,
// the empty lists of a guest, the cards' actions and the publishing sheet.
#include "features/auth/auth_fixture.h"
#include "features/dashboard/dashboard_controller.h"

#include "support/content_services.h"
#include "support/pictures.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Runs the whole app on the dashboard and drives the publish tab by real clicks. Tests start as a
// guest and call signIn() when they need content.
class PostFeedPageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        // The replies must be registered before the app starts and can ask for them.
        serveSignIn();
        launch(QStringLiteral("/dashboard"));
    }
    void showPostFeedPage()
    {
        DashboardController& dashboard = *ServiceRegistry::instance().find<DashboardController>();
        const QVariantList tabs = dashboard.tabs();
        // Finds the tab by its key, so its position in the bar may change without touching the
        // tests.
        for (int i = 0; i < tabs.size(); ++i) {
            if (tabs[i].toMap().value("key") == "publish") dashboard.changeIndex(i);
        }
        settle();
    }
    void signIn()
    {
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        // Drops the requests of the sign-in, so the tests count only what the pages ask for
        // afterwards.
        server.clearRequests();
    }
    // Both lists contain items with the same names, such as "emptyText", so the search starts
    // inside the given list. The result is null when no such item exists.
    QQuickItem* inList(const char* list, const QString& name) const { return findItem(item(list), name); }
    void tapIn(const char* list, const QString& name)
    {
        QQuickItem* target = inList(list, name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        // The click goes to the window at the centre of the item, so it passes through the same
        // hit testing as a user's tap.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
    // An item can exist while hidden, so existence alone does not prove that it is shown.
    bool shownInList(const char* list, const QString& name) const
    {
        QQuickItem* found = inList(list, name);
        return found && found->isVisible();
    }
};

TEST_F(PostFeedPageTest, AFullFirstPageLoadsTheNextOneOnScrollThenShowsTheEndText)
{
    server.on("GET", "/personal/user/contents", [](const RecordedRequest& request) {
        // A request without a page number counts as page 1. Ten records fill a page of ten, so
        // more may follow; the three on page 2 fall short and end the list.
        const int number = request.queryValue("pageNumber").value_or("1").toInt();
        return envelope(
            pageOf(number == 1 ? contentRecords(1, 10, "INFO") : contentRecords(11, 3, "INFO"), number, 10));
    });
    signIn();
    settle();
    // The dashboard builds the tab, but its lists wait until it is shown.
    EXPECT_TRUE(server.requestsTo("GET", "/personal/user/contents").isEmpty());
    showPostFeedPage();
    ASSERT_TRUE(waitUntil([&] { return inList("publishInfoList", "ownContent_1") != nullptr; }, 5s));

    QQuickItem* view = inList("publishInfoList", "listView");
    ASSERT_NE(view, nullptr);
    // Scrolling is repeated inside the wait, because the end of the list moves down when the
    // second page arrives.
    ASSERT_TRUE(waitUntil(
        [&] {
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            return shownInList("publishInfoList", "endText");
        },
        5s));
    EXPECT_EQ(inList("publishInfoList", "endText")->property("text").toString(),
              QString::fromUtf8("没有更多了"));
    EXPECT_FALSE(shownInList("publishInfoList", "footerSpinner"));
    QStringList pages;
    for (const RecordedRequest& r : server.requestsTo("GET", "/personal/user/contents"))
        pages << r.queryValue("pageNumber").value_or("?");
    // Exactly two requests: the short second page must not lead to a third.
    EXPECT_EQ(pages, (QStringList{"1", "2"}));
}

TEST_F(PostFeedPageTest, AGuestSeesNoContentInBothTabsAndTheSheetWithTheHelpEntry)
{
    showPostFeedPage();
    EXPECT_TRUE(shownInList("publishInfoList", "emptyText"));
    EXPECT_EQ(inList("publishInfoList", "emptyText")->property("text").toString(),
              QString::fromUtf8("没有内容"));
    tap("publishHelpTab");
    EXPECT_TRUE(shownInList("publishHelpList", "emptyText"));
    EXPECT_TRUE(server.requestsTo("GET", "/personal/user/contents").isEmpty());

    tap("publishCreateButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    const Feedback::Request sheet = Feedback::instance().openRequests().front();
    EXPECT_EQ(sheet.entries, (QStringList{"發佈資訊", "發佈問卷", "發佈求助"}));
    // The answer is an index counted from zero, so 1 picks "發佈問卷" and leads to the questionnaire
    // page.
    Feedback::instance().answer(sheet.id, 1);
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/questionnaire-create"; }, 3s));
}

TEST_F(PostFeedPageTest, ATapOnTheSelectedTabReloadsACardOpensItsDetailAndLikeOnlyShowsItsNotice)
{
    server.on("GET", "/personal/user/contents", envelope(pageOf(contentRecords(5, 1, "INFO"), 1, 10)));
    signIn();
    showPostFeedPage();
    ASSERT_TRUE(waitUntil([&] { return inList("publishInfoList", "likeButton") != nullptr; }, 5s));
    // Clearing first makes the next request countable as the one reload the tap causes.
    server.clearRequests();
    // A tap on the selected tab reloads it.
    tap("publishInfoTab");
    EXPECT_TRUE(
        waitUntil([&] { return server.requestsTo("GET", "/personal/user/contents").size() == 1; }, 3s));
    settle();
    server.clearRequests();

    tapIn("publishInfoList", "likeButton");
    tapIn("publishInfoList", "favoriteButton");
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (QList<QPair<QString, QString>>{{"提示", "点赞功能待实现"}, {"提示", "收藏功能待实现"}}));
    // Both buttons just show a notice: nothing reaches the server, and the like count below stays
    // as it was.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(inList("publishInfoList", "likeButton")->property("count").toInt(), 5);

    tapIn("publishInfoList", "cardTapArea");
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/feed-detail"; }, 3s));
}

TEST_F(PostFeedPageTest, AnOwnVideoOpensThePlayerAndTheAvatarOffersTheSheetOnlyForAnotherPublisher)
{
    // Own posts of the user carry the user as publisher: no sheet to chat
    // with or block oneself. The organisation's own posts name it, and the
    // personal user acting for it is offered the organisation's sheet.
    QJsonObject video = contentRecord(5, "INFO");
    video["subtype"] = "VIDEO";
    video["pubId"] = QJsonObject{{"idType", "USER"}, {"userId", 7}, {"userNickname", "阿明"}};
    // The card shows the cover picture, while the player must receive the address of the video.
    video["resources"] = QJsonArray{
        QJsonObject{{"type", "IMAGE"}, {"uri", server.baseUrl() + "/cover.png"}, {"isCoverImage", true}},
        QJsonObject{{"type", "VIDEO"}, {"uri", "http://127.0.0.1:9/clip.mp4"}}};
    server.on("GET", "/cover.png", pngReply());
    server.on("GET", "/personal/user/contents", envelope(pageOf({video}, 1, 10)));
    signIn();
    showPostFeedPage();
    ASSERT_TRUE(waitUntil([&] { return inList("publishInfoList", "pictureTapArea") != nullptr; }, 5s));

    tapIn("publishInfoList", "avatarTapArea");
    // A sheet that must not open gives nothing to wait for, so a fixed time passes instead.
    spin(100ms);
    EXPECT_TRUE(Feedback::instance().openRequests().empty()) << "no sheet about oneself";

    tapIn("publishInfoList", "pictureTapArea");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/video-player"; }, 3s));
    EXPECT_EQ(Router::instance().arguments().toString(), "http://127.0.0.1:9/clip.mp4");
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));

    QJsonObject post = contentRecord(6, "INFO");
    post["pubId"] = QJsonObject{{"idType", "TENANT"}, {"tenantId", 34}, {"tenantName", "街坊会"}};
    // After the switch the list reads from the organisation's address, so it needs a reply of its
    // own.
    server.on("GET", "/personal/tenant/contents", envelope(pageOf({post}, 1, 10)));
    ASSERT_TRUE(switchToSampleOrganisation().has_value());
    showPostFeedPage();
    ASSERT_TRUE(waitUntil([&] { return inList("publishInfoList", "ownContent_6") != nullptr; }, 5s));
    tapIn("publishInfoList", "avatarTapArea");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    EXPECT_EQ(Feedback::instance().openRequests().front().entries.size(), 3) << "page, chat and block";
}

} // namespace
