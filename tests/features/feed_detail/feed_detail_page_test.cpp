// The content detail page against the loopback server: what it shows,
// replying from a tap on a comment, the report dialogs, the chat button, the
// inline video, and its like and favourite on the feed card after going back.
#include "features/auth/auth_fixture.h"
#include "features/feed_detail/feed_detail_controller.h"
#include "features/home/home_controller.h"
#include "models/chat/conversation.h"
#include "models/tenant.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/i18n/translations.h"
#include "route_names.h"

#include "support/loopback_network_access_manager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QStyleHints>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// An item as the server sends it. The publisher is passed in, since the tests differ mostly by who
// published. There is no like or favourite flag in it, and the counts 5 and 2 are the starting
// points of the like and favourite tests: one tap makes them 6 and 3. The title carries markup so
// that a test can see it shown literally.
QJsonObject itemJson(qint64 id, const QJsonObject& pubId)
{
    return {{"id", id},
            {"createTime", "2026-05-01T10:00:00"},
            {"updateTime", "2026-05-01T10:00:00"},
            {"pubTime", "2026-05-01T10:00:00"},
            {"title", "<b>公园清洁日</b>"},
            {"content", "星期六早上九点，大家一起来。"},
            {"contentType", "INFO"},
            {"subtype", "ARTICLE"},
            {"pubId", pubId},
            {"pubIp", "203.0.113.5"},
            {"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", "file:///etc/passwd"}}}},
            {"likeCount", 5},
            {"commentCount", 2},
            {"collectCount", 2}};
}

// The author's user id is 30 + id, so comment 2 comes from user 32, who is neither the signed-in
// user 7 nor the publisher 12. The content id stays 7 even when the comment is served under
// another item.
QJsonObject commentJson(qint64 id, const QString& nickname)
{
    return {{"id", id},
            {"createTime", "2026-05-01T11:00:00"},
            {"updateTime", "2026-05-01T11:00:00"},
            {"contentId", 7},
            {"contentType", "INFO"},
            {"pubId", QJsonObject{{"idType", "USER"}, {"userId", 30 + id}, {"userNickname", nickname}}},
            {"content", QStringLiteral("评论 %1").arg(id)},
            {"likeCount", 0},
            {"replyCount", 0},
            {"blocked", false},
            {"deleted", false},
            {"isRoot", true}};
}

// Fixture for a signed-in user 7 on the dashboard, with item 7 and its two comments ready to be
// served. Tests add or replace answers before they open the page, then read the screen, the
// recorded requests, or the controller.
class FeedDetailPageTest : public AppPagesTest
{
protected:
    // The order matters: the sign-in answers and the geolocation client must be in place before
    // launch, and the requests are cleared at the end so that counts in the tests start from zero.
    void SetUp() override
    {
        serveSignIn();
        // Start-up keeps this client: its lookups reach the loopback server.
        ServiceRegistry::instance().putPermanent(
            std::make_unique<IpGeolocationClient>(QStringLiteral("https://geo.example"), &geoNetwork));
        // The address is the pubIp of itemJson, so any item built with it resolves to this city.
        server.on("GET", "/ip/203.0.113.5", Reply::json(QJsonObject{{"city", "深圳"}, {"country", "中国"}}));
        launch(QStringLiteral("/dashboard"));
        // User 7 is who the app acts for from here on. An item whose publisher has userId 7 is
        // therefore the user's own.
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        serveItem(7, QJsonObject{{"idType", "USER"}, {"userId", 12}, {"userNickname", "陈太"}});
        // The :id pattern answers for items 8 to 11 as well. openPage relies on that, because it
        // waits for comment 2 whichever item it opens.
        server.on("GET", "/contents/:id/comments",
                  envelope(pageOf({commentJson(1, "阿芳"), commentJson(2, "李伯")})));
        server.on("POST", "/contents/7/comments", envelope());
        server.on("POST", "/contents/7/report", envelope());
        server.clearRequests();
        // A snackbar left by an earlier test would lie over the input bar.
        Feedback::instance().hideSnackbar();
    }

    // Answers for this one id, so several items can be served side by side. Call it before
    // openPage asks for the item.
    void serveItem(qint64 id, const QJsonObject& pubId)
    {
        server.on("GET", "/contents/" + QString::number(id), envelope(itemJson(id, pubId)));
    }

    // Pushes the page and waits for the route first, then for comment 2 to be on screen. A test
    // that replaces the comment answer must still include a comment with id 2. A failed ASSERT in
    // here returns from the helper, not from the calling test.
    void openPage(qint64 id)
    {
        Router::instance().push(Routes::feedDetail(), QVariantMap{{"contentId", id}});
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/feed-detail"; }, 3s));
        ASSERT_TRUE(waitUntil([&] { return isShown("comment_2"); }, 5s));
        settle();
    }

    // Looked up afresh at each call, because a test may leave the page and open it again. The
    // result is dereferenced at once, so call this while a detail page is open.
    FeedDetailController& controller() const
    {
        return *ServiceRegistry::instance().find<FeedDetailController>();
    }

    /// A tap soon after the last one would make a double click, which a
    /// button does not take as a click.
    void tapAgainLater(const QString& name)
    {
        // The platform's own double click interval plus 50 ms of margin, so the next press counts
        // as a new click whatever the setting is.
        spin(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
        tap(name);
    }

    /// The home feed listing item 7, its card on screen.
    void showFeedWithItem7()
    {
        // The card's publisher needs no nickname here: the tests that use the feed look at the
        // like and favourite values alone.
        server.on("GET", "/contents/recommendations",
                  envelope(pageOf({itemJson(7, QJsonObject{{"idType", "USER"}, {"userId", 12}})})));
        // The dashboard is already up by now, so the list has to be asked again to pick up the
        // answer registered above.
        ServiceRegistry::instance().find<HomeController>()->feedItems()->refresh();
        // Waits for the card itself to be created, not just for the answer, since the tests read
        // properties and tap buttons on it.
        ASSERT_TRUE(waitUntil([&] { return findItem(page(), "feedItemCard_7") != nullptr; }, 5s));
        settle();
    }
    /// The feed card's like and favourite: (isLiked, likeCount, isFavorited, collectCount).
    QVariantList feedCard() const
    {
        // Without a card the list comes back empty. It then differs from the four expected values,
        // and the comparison fails with a readable message instead of a crash.
        QQuickItem* card = findItem(page(), "feedItemCard_7");
        if (!card) return {};
        // The counts are turned into ints so that they compare equal to the int literals in the
        // tests, whatever number type the property holds.
        return {card->property("isLiked"), card->property("likeCount").toInt(), card->property("isFavorited"),
                card->property("collectCount").toInt()};
    }
    // Settles after the route change so that the card is read, and tapped, once the page
    // transition has finished.
    void backToFeed()
    {
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        settle();
    }

    // Built from the port of the base class's server, which exists before this member does. SetUp
    // gives its address to the geolocation client.
    LoopbackNetworkAccessManager geoNetwork{server.port()};
};

// Follows one reply from the tap to the request body and the reload. The item's text and place are
// checked first, on the same page.
TEST_F(FeedDetailPageTest, ShowsTheItemAsPlainTextAndRepliesToATappedComment)
{
    openPage(7);
    EXPECT_EQ(textOf("detailTitle"), QStringLiteral("<b>公园清洁日</b>"));
    EXPECT_EQ(item("detailTitle")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(textOf("publisherName"), QStringLiteral("陈太"));
    // The place comes from a separate lookup that may answer after the item is drawn, so the text
    // is polled. Only its end is compared, since the time stands in front.
    EXPECT_TRUE(waitUntil([&] { return textOf("timeAndPlace").endsWith(tr_("from_location") + "深圳"); }, 3s))
        << "the place of the publisher's address";
    EXPECT_FALSE(isShown("footerEmptyText"));
    EXPECT_FALSE(isShown("footerMore")) << "a short first page ends the list";
    // A picture the server named by a file address is not loaded.
    EXPECT_EQ(item("detailPicture")->property("source").toUrl(), QUrl());

    tap("comment_2");
    // The mention ends with a space, so the user can type on directly.
    EXPECT_EQ(textOf("commentInput"), QStringLiteral("@李伯 "));
    EXPECT_TRUE(isShown("replyStrip"));
    EXPECT_EQ(textOf("replyingTo"), tr_("replying_to") + "李伯");
    // The full text is given, mention included, because the body checked below must hold the
    // mention exactly once.
    type("commentInput", QStringLiteral("@李伯 好主意"));
    tapAgainLater("sendComment");

    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/contents/7/comments").size() == 1; }, 3s));
    // The reply is tied to its comment by repliedCommentId. The mention is plain text inside the
    // content and travels unchanged.
    const QJsonObject body = server.requestsTo("POST", "/contents/7/comments").at(0).json().toObject();
    EXPECT_EQ(body.value("content").toString(), QStringLiteral("@李伯 好主意"));
    EXPECT_EQ(body.value("repliedCommentId").toInteger(), 2);
    // The input and the strip are cleared together. A strip left behind would attach the next
    // comment to this one.
    ASSERT_TRUE(waitUntil([&] { return textOf("commentInput").isEmpty() && !isShown("replyStrip"); }, 3s));
    // One request came from opening the page, so the second is the reload after the reply.
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/contents/7/comments").size() == 2; }, 3s))
        << "the list reloads from its first page";
}

// Root comments and replies come from the same path, and the handler tells them apart by the
// query.
TEST_F(FeedDetailPageTest, TheRepliesButtonShowsThemUnderTheirComment)
{
    // This replaces the two-comment answer from SetUp. A request with rootCommentId=2 gets the
    // single reply, comment 5; any other gets the root list, which still holds comment 2 for
    // openPage.
    server.on("GET", "/contents/:id/comments", [](const RecordedRequest& r) {
        if (r.queryValue("rootCommentId") == QStringLiteral("2")) {
            QJsonObject reply = commentJson(5, "小明");
            reply.insert("isRoot", false);
            reply.insert("rootCommentId", 2);
            return envelope(pageOf({reply}));
        }
        // Just comment 2 announces a reply. Comment 1 keeps its replyCount of 0 and must therefore
        // have no button.
        QJsonObject withReplies = commentJson(2, "李伯");
        withReplies.insert("replyCount", 1);
        return envelope(pageOf({commentJson(1, "阿芳"), withReplies}));
    });
    openPage(7);
    EXPECT_FALSE(isShown("viewReplies_1"));
    EXPECT_EQ(textOf("viewReplies_2"), trParams("view_replies", {{"count", "1"}}));
    tap("viewReplies_2");
    ASSERT_TRUE(waitUntil([&] { return isShown("comment_5"); }, 3s));
    // The one announced reply is now on screen, so there is nothing left for the button to load.
    EXPECT_FALSE(isShown("viewReplies_2"));

    // A reply is answered like any comment.
    tapAgainLater("comment_5");
    EXPECT_EQ(textOf("commentInput"), QStringLiteral("@小明 "));
}

TEST_F(FeedDetailPageTest, ScrollingNearTheEndLoadsTheNextPage)
{
    // Page 1 holds 20 records and later pages none. Twenty make a full page, so the list cannot
    // know yet that it is complete; the two comments of the other tests are short of that and end
    // it at once.
    server.on("GET", "/contents/:id/comments", [](const RecordedRequest& r) {
        QJsonArray records;
        if (r.queryValue("pageNumber") == QStringLiteral("1")) {
            for (int id = 1; id <= 20; ++id)
                records.append(commentJson(id, "阿芳"));
        }
        return envelope(pageOf(records));
    });
    openPage(7);
    EXPECT_TRUE(isShown("footerMore")) << "a full page may have a next one";
    // Nothing has scrolled yet, so the second page must not have been asked for.
    EXPECT_EQ(server.requestsTo("GET", "/contents/7/comments").size(), 1);

    QQuickItem* scroller = findItem(item("commentList"), "listView");
    ASSERT_NE(scroller, nullptr);
    // The contentY at which the last row touches the bottom of the view. The origin is added
    // because a list view may start at a value other than 0. With origin 0, content 2000 and
    // height 600 this gives 1400.
    const qreal end = scroller->property("originY").toReal() + scroller->property("contentHeight").toReal() -
                      scroller->height();
    // Stops 150 short of the end, to show that the next page is asked for before the user reaches
    // the last row.
    scroller->setProperty("contentY", end - 150);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/contents/7/comments").size() == 2; }, 3s));
    EXPECT_EQ(server.requestsTo("GET", "/contents/7/comments").at(1).queryValue("pageNumber"),
              QStringLiteral("2"));
    // The empty second page ends the list.
    EXPECT_TRUE(
        waitUntil([&] { return !isShown("footerMore") && !isShown("footerSpinner"); }, 3s));
    // The rows settle on a frame after the footer goes. Under load an idle
    // window can wait long for that frame: the look asks for one now and then.
    QElapsedTimer sinceFrame;
    // Must run before the wait starts: hasExpired is asked on the first look.
    sinceFrame.start();
    EXPECT_TRUE(waitUntil(
        [&] {
            // At most one repaint is asked for per 500 ms. Asking at every look would keep the
            // window drawing all the time and hide whether the row settles.
            if (sinceFrame.hasExpired(500)) {
                app->window()->update();
                sinceFrame.restart();
            }
            return isShown("comment_20");
        },
        10s));
}

// Goes through the report twice: cancelled at the type list, then carried through to the request
// and the success message.
TEST_F(FeedDetailPageTest, TheReportAsksForATypeAndAReason)
{
    openPage(7);
    // The types come in a dialog whose cancel button closes it and sends nothing.
    tap("reportButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    // A copy, so the checks below keep their values while the dialog is closed.
    const Feedback::Request types = Feedback::instance().openRequests().front();
    EXPECT_EQ(types.kind, Feedback::Kind::List);
    EXPECT_EQ(types.title, tr_("select_report_type"));
    ASSERT_EQ(types.entries.size(), 5);
    // The request is queued before its dialog is drawn, so the button may be absent at first. It
    // has to exist and be visible before it can be tapped.
    ASSERT_TRUE(waitUntil([&] { return overlayItem("listCancel") && overlayItem("listCancel")->isVisible(); }, 3s));
    EXPECT_EQ(overlayItem("listCancel")->property("text").toString(), tr_("cancel"));
    tapOverlay("listCancel");
    // The closing dialog still lies over the page for a moment, and the next tap on the report
    // button would hit it.
    waitForPopupsToClose();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());

    tap("reportButton");
    tapOverlay("listEntry4");

    ASSERT_TRUE(waitUntil(
        [] {
            // Taken once, so the empty check and the look at the first request see the same list.
            // The type list may still be open at this point, hence the check of the kind.
            const auto open = Feedback::instance().openRequests();
            return !open.empty() && open.front().kind == Feedback::Kind::Prompt;
        },
        3s));
    const Feedback::Request prompt = Feedback::instance().openRequests().front();
    EXPECT_EQ(prompt.title, tr_("confirm_report_type") + tr_("report_type_rumor"));
    EXPECT_EQ(prompt.tone, Feedback::ConfirmTone::Destructive) << "the confirm action is drawn in red";
    // The prompt is answered through Feedback by its id, in place of typing into the dialog. What
    // is tested is where the answer goes.
    Feedback::instance().answer(prompt.id, QStringLiteral("没有根据"));
    // Exactly one report also shows that the cancelled round above sent none.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/contents/7/report").size() == 1; }, 3s));
    const QJsonObject body = server.requestsTo("POST", "/contents/7/report").at(0).json().toObject();
    EXPECT_EQ(body.value("type").toString(), QStringLiteral("RUMOR"));
    EXPECT_EQ(body.value("content").toString(), QStringLiteral("没有根据"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 3s));
    // In a history entry first is the title and second the message.
    EXPECT_EQ(Feedback::instance().snackbarHistory().last().first, tr_("report_successful"));
}

// Three publishers who cannot be chatted with. Each gets its own message and the page stays where
// it is.
TEST_F(FeedDetailPageTest, TheChatButtonKnowsWhoPublished)
{
    // The three items differ in what stops the chat: 8 belongs to the signed-in user 7, 9 is a
    // tenant without tenantId, and 10 is a user without userId.
    serveItem(8, QJsonObject{{"idType", "USER"}, {"userId", 7}, {"userNickname", "阿明"}});
    // This tenant also carries userId 7. It must get the message about the service account, not
    // the one about talking to oneself, so the kind of publisher has to be looked at before the
    // user id.
    serveItem(9, QJsonObject{{"idType", "TENANT"}, {"userId", 7}, {"tenantName", "社区中心"}});
    serveItem(10, QJsonObject{{"idType", "USER"}, {"userNickname", "无名"}});

    struct Case
    {
        qint64 id;
        QString snackbar;
    };
    const Case cases[] = {
        {8, QStringLiteral("不能和自己发起会话。")},
        {9, QStringLiteral("无法联系，该服务号信息不完整。")},
        {10, QStringLiteral("无法联系，该用户信息不完整。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        openPage(c.id);
        // Emptied for each case, so that the count of 1 below belongs to this tap alone.
        Feedback::instance().clearHistory();
        tap("chatButton");
        // There is no wait here: the refusal is decided from the item already loaded, and the
        // snackbar must be there when the tap returns.
        ASSERT_EQ(Feedback::instance().snackbarHistory().size(), 1);
        EXPECT_EQ(Feedback::instance().snackbarHistory().at(0).second, c.snackbar);
        EXPECT_EQ(currentRoute(), "/feed-detail");
        // Each round has to end on the dashboard. openPage waits for the route name, which would
        // already match if an earlier detail page were still on top.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

// Item 7 from SetUp has a user id and item 10 has none. Without an id there is nobody for the menu
// to act on, so the tap opens nothing.
TEST_F(FeedDetailPageTest, ThePublishersAvatarOffersItsMenuOnlyForAKnownUser)
{
    serveItem(10, QJsonObject{{"idType", "USER"}, {"userNickname", "无名"}});
    struct Case
    {
        qint64 id;
        bool menu;
    };
    for (const Case& c : {Case{7, true}, Case{10, false}}) {
        SCOPED_TRACE(c.id);
        openPage(c.id);
        tap("publisherAvatar");
        EXPECT_EQ(Feedback::instance().openRequests().size(), c.menu ? 1u : 0u);
        // Closes the menu of the first case, which would otherwise lie over the page in the
        // second.
        Feedback::instance().dismissAll();
        waitForPopupsToClose();
        EXPECT_EQ(currentRoute(), "/feed-detail");
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

// The two ways the chat button can lead: a personal conversation for a user, the customer service
// page for a tenant.
TEST_F(FeedDetailPageTest, TheChatButtonOpensTheChatOrTheCustomerService)
{
    // Unlike the tenant in the refusal test, this one has a tenantId, which is what the customer
    // service page needs.
    serveItem(9,
              QJsonObject{{"idType", "TENANT"}, {"userId", 7}, {"tenantId", 40}, {"tenantName", "社区中心"}});
    server.on("GET", "/tenant/customerServices", envelope(QJsonArray{}));

    openPage(7);
    tap("chatButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/chat"; }, 3s));
    // The page gets a whole Conversation as its argument. The target is the publisher, 12, and the
    // owner the signed-in user, 7, both as strings.
    const Conversation chat = Router::instance().arguments().value<Conversation>();
    EXPECT_EQ(chat.chatTargetId, QStringLiteral("12"));
    EXPECT_EQ(chat.nickname, QStringLiteral("陈太"));
    EXPECT_EQ(chat.ownerId, QStringLiteral("7"));
    EXPECT_EQ(chat.ownerType, QStringLiteral("personal"));

    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/feed-detail"; }, 3s));
    // Two steps back, chat to detail to dashboard. With the first detail page still below,
    // openPage(9) would find its route already current and go on too early.
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    openPage(9);
    tap("chatButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/customer-service"; }, 3s));
    const QVariantMap argument = Router::instance().arguments().toMap();
    // The id is handed over on its own as well as the tenant object, so both are checked.
    EXPECT_EQ(argument.value("tenantId").toLongLong(), 40);
    EXPECT_EQ(argument.value("tenant").value<Tenant>().tenantName, QStringLiteral("社区中心"));
}

// Checks the loading state of the inline video and the address handed to the player. Nothing is
// played.
TEST_F(FeedDetailPageTest, AVideoPostShowsItsVideoBoxAndATapOpensThePlayer)
{
    // Starts from the ordinary item; inserting an existing key replaces its value, so the subtype
    // and the resources below take the place of the article's.
    QJsonObject video = itemJson(11, QJsonObject{{"idType", "USER"}, {"userId", 12}, {"userNickname", "陈太"}});
    video.insert("subtype", "VIDEO");
    // Nothing listens there: the video never gets ready.
    video.insert("resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", "https://media.example/a.jpg"}},
                                         QJsonObject{{"type", "VIDEO"}, {"uri", "http://127.0.0.1:9/v.mp4"}}});
    server.on("GET", "/contents/11", envelope(video));
    openPage(11);
    EXPECT_TRUE(isShown("inlineVideo"));
    EXPECT_TRUE(isShown("inlineVideoSpinner")) << "a grey box with a spinner while loading";
    EXPECT_FALSE(isShown("playButton"));
    // The box has the 16:9 shape before the video's own size is known: a width of 320 gives a
    // height of 180. One pixel is allowed for rounding.
    EXPECT_NEAR(item("inlineVideo")->height(), item("inlineVideo")->width() * 9 / 16, 1.0);
    EXPECT_EQ(findItem(page(), "detailPicture"), nullptr) << "a video post shows its video only";

    tap("inlineVideoTap");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::videoPlayer(); }, 3s));
    // The player gets the bare address as a string. It is the video's, although the picture comes
    // first in the resources.
    EXPECT_EQ(Router::instance().arguments(), QVariant(QStringLiteral("http://127.0.0.1:9/v.mp4")));
}

// The like and favourite state is followed in both directions, from the detail page to the card
// and from the card to a newly opened detail page.
TEST_F(FeedDetailPageTest, ALikeAndAFavouriteHereShowOnTheFeedCardAfterGoingBack)
{
    server.on("POST", "/contents/7/like", envelope());
    server.on("POST", "/contents/7/collect", envelope());
    server.on("DELETE", "/contents/7/cancelLike", envelope());
    showFeedWithItem7();
    EXPECT_EQ(feedCard(), (QVariantList{false, 5, false, 2}));

    openPage(7);
    tap("likeButton");
    tapAgainLater("favoriteButton");
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/contents/7/collect").size() == 1; }, 3s));
    EXPECT_TRUE(controller().itemView().value("isLiked").toBool());
    // The count goes from the served 2 to 3 on the page itself; the empty answer of the server
    // carries no count.
    EXPECT_EQ(controller().itemView().value("collectCount").toInt(), 3);
    backToFeed();
    // The card was loaded before the taps and is not refreshed here, so its new values, 5 to 6 and
    // 2 to 3, must have been passed on inside the app.
    EXPECT_EQ(feedCard(), (QVariantList{true, 6, true, 3}));

    // Unliked on the card, the detail page opened again shows it unliked.
    tapAgainLater("likeButton");
    // Taking a like back is a DELETE on a path of its own, not a second POST to the like path.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("DELETE", "/contents/7/cancelLike").isEmpty(); }, 3s));
    EXPECT_EQ(feedCard(), (QVariantList{false, 5, true, 3}));
    openPage(7);
    EXPECT_FALSE(controller().itemView().value("isLiked").toBool());
    EXPECT_EQ(controller().itemView().value("likeCount").toInt(), 5);
    // The served item says nothing of a favourite, so a true here can only come from what the app
    // itself remembers.
    EXPECT_TRUE(controller().itemView().value("isFavorited").toBool());
}

// A refused like must be undone alone. Putting back the whole item as it was before the like would
// also lose the favourite made in the meantime.
TEST_F(FeedDetailPageTest, ARefusedLikeHereGoesBackOnBothPagesAndTheFavouriteStays)
{
    // The refusal is held back 300 ms, so it does not arrive in the same turn as the tap.
    server.on("POST", "/contents/7/like", businessError(1, "太快了").after(300ms));
    server.on("POST", "/contents/7/collect", envelope());
    showFeedWithItem7();
    openPage(7);

    tap("likeButton");
    tapAgainLater("favoriteButton");
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/contents/7/collect").size() == 1; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return !controller().itemView().value("isLiked").toBool(); }, 3s));
    // The like count returns from 6 to the served 5, while the favourite and its count of 3 below
    // stay as tapped.
    EXPECT_EQ(controller().itemView().value("likeCount").toInt(), 5);
    EXPECT_TRUE(controller().itemView().value("isFavorited").toBool());
    EXPECT_EQ(controller().itemView().value("collectCount").toInt(), 3);
    backToFeed();
    EXPECT_EQ(feedCard(), (QVariantList{false, 5, true, 3}));
}

} // namespace
