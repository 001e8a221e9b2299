// The content detail page's controller against the loopback server: its
// argument, the item and comment loads, replying, the toggles, the place of
// the publisher's address and the inline video on a fake player.
#include "features/feed_detail/feed_detail_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"

#include "support/async.h"
#include "support/content_services.h"
#include "support/fake_media_player.h"
#include "support/loopback_network_access_manager.h"
#include "support/model_check.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// The counts are the starting points of the toggle test, where a like makes 5 into 6 and a
// favourite makes 2 into 3. The pubIp value is what the place lookup asks about, so it also forms
// the "/ip/" path the tests serve.
QJsonObject itemJson(qint64 id, const QString& title = QStringLiteral("公园清洁日"))
{
    return {{"id", id},
            {"createTime", "2026-05-01T10:00:00"},
            {"updateTime", "2026-05-01T10:00:00"},
            {"pubTime", "2026-05-01T10:00:00"},
            {"title", title},
            {"contentType", "INFO"},
            {"pubIp", "203.0.113.5"},
            {"likeCount", 5},
            {"collectCount", 2}};
}

// Without `root` the comment is a top-level one: isRoot is true and rootCommentId is left out.
// With it the comment is a reply below that id. The nickname is the same for every comment, so
// tests tell comments apart by id.
QJsonObject commentJson(qint64 id, int replyCount = 0, std::optional<qint64> root = std::nullopt)
{
    QJsonObject c{{"id", id},
                  {"createTime", "2026-05-01T11:00:00"},
                  {"updateTime", "2026-05-01T11:00:00"},
                  {"contentId", 7},
                  {"contentType", "INFO"},
                  {"pubId", QJsonObject{{"idType", "USER"}, {"userId", 30 + id}, {"userNickname", "阿芳"}}},
                  {"content", QStringLiteral("评论 %1").arg(id)},
                  {"likeCount", 0},
                  {"replyCount", replyCount},
                  {"blocked", false},
                  {"deleted", false},
                  {"isRoot", !root}};
    if (root) c.insert("rootCommentId", *root);
    return c;
}

/// Comments first..last (inclusive) as one page.
Reply commentPage(qint64 first, qint64 last)
{
    // commentPage(1, 20) makes 20 records and commentPage(21, 25) makes five, a short page.
    QJsonArray records;
    for (qint64 id = first; id <= last; ++id)
        records.append(commentJson(id));
    return envelope(pageOf(records));
}

// Keeps the list's order, so a comparison checks the sequence as well as the content.
QList<qint64> idsOf(const QList<CommentModel>& comments)
{
    QList<qint64> ids;
    for (const CommentModel& c : comments)
        ids << c.id;
    return ids;
}

/// A video post whose resources are `resources` (type, uri).
QJsonObject videoJson(qint64 id, const QList<QPair<QString, QString>>& resources)
{
    // Built on itemJson() and turned into a video post by its subtype. The resources keep the
    // given order, which matters because the first video is the one that counts.
    QJsonObject item = itemJson(id);
    item.insert("subtype", "VIDEO");
    QJsonArray list;
    for (const auto& [type, uri] : resources)
        list.append(QJsonObject{{"type", type}, {"uri", uri}});
    item.insert("resources", list);
    return item;
}

// ContentServices is a base class, so its server, contents and session exist before the members
// below are initialised from them. The members depend on their order too: geolocation uses
// `network`, and `state` uses `geolocation`. `playerCalls` and `player` stand before the factory
// that reports into them; `player` is a plain view of the fake that the factory made last and owns
// nothing.
struct DetailFixture : ::testing::Test, ContentServices
{
    // The geolocation service is the same loopback server, under "/ip/".
    LoopbackNetworkAccessManager network{server.port()};
    IpGeolocationClient geolocation{QStringLiteral("https://geo.example"), &network};
    ContentState state{contents, &geolocation, session.get()};
    QStringList playerCalls;
    FakePlayer* player = nullptr;
    FeedDetailController::PlayerFactory makePlayer = fakePlayers(playerCalls, player);

    // The history belongs to a shared instance and would otherwise carry snackbars over from an
    // earlier test.
    void SetUp() override { Feedback::instance().clearHistory(); }

    // Runs registryInit() by hand, as no registry holds this controller. The loads have only been
    // started when this returns, which lets a test look at the state before any answer is in.
    // `makePlayer` is passed as it stands at this moment, so a test that wants another factory
    // must set it first.
    std::unique_ptr<FeedDetailController> open(const QVariant& argument)
    {
        auto c = std::make_unique<FeedDetailController>(contents, *session, state, clock,
                                                           QStringLiteral("https://oss.example"), makePlayer,
                                                           argument);
        c->registryInit();
        return c;
    }

    /// Opened on item 7, with the item and the first comment page in.
    std::unique_ptr<FeedDetailController> openLoaded()
    {
        auto c = open(QVariantMap{{"contentId", 7}});
        settle(*c);
        return c;
    }

    // Waits for an item and for a list that is neither loading, loading more nor refreshing. When
    // the item was passed as the argument, hasItem() is true from the start, so this doesn't prove
    // that the reload has come back; a test that needs the reloaded item waits for its content as
    // well. A timeout is reported without ending the test.
    static void settle(FeedDetailController& c)
    {
        ListModelBase* list = c.comments();
        EXPECT_TRUE(waitUntil(
            [&] { return c.hasItem() && !list->loading() && !list->loadingMore() && !list->refreshing(); }));
    }

    static QList<QPair<QString, QString>> snackbars() { return Feedback::instance().snackbarHistory(); }
};

TEST_F(DetailFixture, TheArgumentDecidesWhatLoads)
{
    server.on("GET", "/contents/7", businessError(500, "下架了"));
    server.on("GET", "/contents/7/comments", commentPage(1, 2));
    FeedItem passed = FeedItem::fromJson(itemJson(7, QStringLiteral("带来的标题")));
    struct Case
    {
        const char* name;
        QVariant argument;
        bool showsItem;
        QString error;
    };
    // An empty error marks the arguments that are refused outright. The other two cases both ask
    // the server for item 7 and get the same failure; they differ in whether there was an item to
    // show beforehand.
    const Case cases[] = {
        {"a passed item stays when its reload fails", QVariant::fromValue(passed), true,
         QStringLiteral("Exception: 获取内容详情失败: 下架了")},
        {"an id whose load fails leaves the spinner", QVariantMap{{"contentId", 7}}, false,
         QStringLiteral("Exception: 获取内容详情失败: 下架了")},
        {"a text is no argument", QStringLiteral("7"), false, {}},
        {"a map without the id", QVariantMap{{"id", 7}}, false, {}},
        {"a null id", QVariantMap{{"contentId", QVariant()}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and snackbars are counted per case, so both records start empty. The handlers
        // set above stay in force for all the cases.
        server.clearRequests();
        Feedback::instance().clearHistory();
        auto detail = open(c.argument);
        if (c.error.isEmpty()) {
            EXPECT_FALSE(detail->hasItem());
            // The refusal is reported during open() itself, so no wait is needed.
            ASSERT_EQ(snackbars().size(), 1);
            EXPECT_EQ(snackbars().at(0),
                      qMakePair(QStringLiteral("错误"), QStringLiteral("无法加载内容详情：参数无效。")));
            // Leaves time for a stray request to reach the server; an immediate check would pass
            // even if one were under way.
            spin(50ms);
            EXPECT_TRUE(server.requests().isEmpty());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }));
        EXPECT_EQ(snackbars().at(0), qMakePair(QStringLiteral("加载失败"), c.error));
        // The failed reload must neither remove a passed item nor produce one for a bare id.
        EXPECT_EQ(detail->hasItem(), c.showsItem);
        if (c.showsItem) {
            EXPECT_EQ(detail->feedItem()->title, QStringLiteral("带来的标题"));
            // The passed item's place is asked too: let that request arrive
            // here, not during a later case that expects no request at all.
            EXPECT_TRUE(waitUntil([&] {
                const QList<RecordedRequest> made = server.requests();
                return std::any_of(made.begin(), made.end(),
                                   [](const RecordedRequest& r) { return r.path.startsWith(u"/ip/"); });
            }));
        }
        EXPECT_TRUE(waitUntil([&] { return detail->commentList().size() == 2; }))
            << "the comments load beside the item";
    }
}

TEST_F(DetailFixture, APassedItemShowsAtOnceAndItsPlaceIsAskedOnce)
{
    server.on("GET", "/contents/7", envelope(itemJson(7, QStringLiteral("服务器上的标题"))));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    // The service names no city: the country stands in.
    server.on("GET", "/ip/203.0.113.5",
              Reply::json(QJsonObject{{"city", ""}, {"country", "中国"}}).after(100ms));
    auto detail = open(QVariant::fromValue(FeedItem::fromJson(itemJson(7, QStringLiteral("带来的标题")))));
    // These checks run before the event loop has turned, so the title can only come from the
    // argument.
    ASSERT_TRUE(detail->hasItem());
    EXPECT_EQ(detail->feedItem()->title, QStringLiteral("带来的标题"));
    EXPECT_EQ(detail->placeText(), tr_("loading")) << "until the answer is in";
    settle(*detail);
    // settle() is already content with the passed item, so the server's title is waited for
    // separately. It also makes the lookup count below meaningful, as the reloaded item has been
    // taken in by then.
    ASSERT_TRUE(waitUntil([&] { return detail->feedItem()->title == QStringLiteral("服务器上的标题"); }));
    ASSERT_TRUE(waitUntil([&] { return detail->placeText() == QStringLiteral("中国"); }));
    const QList<RecordedRequest> lookups = server.requestsTo("GET", "/ip/203.0.113.5");
    // Both versions of the item carry the same pubIp, so the second one has nothing new to ask.
    ASSERT_EQ(lookups.size(), 1) << "the reloaded item's address is known already";
    EXPECT_EQ(lookups.at(0).queryValue("lang"), QStringLiteral("zh-CN"));
}

TEST_F(DetailFixture, AFailedPlaceLookupReadsAsUnknownAndIsNotRepeated)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    // The body names a city, but the status is 500: the failure has to win over the usable
    // content.
    server.on("GET", "/ip/203.0.113.5", Reply::json(QJsonObject{{"city", "深圳"}}, 500));
    auto detail = open(QVariant::fromValue(FeedItem::fromJson(itemJson(7))));
    settle(*detail);
    // Waits for any text other than the loading one, so that a wrong result shows up in the next
    // check and not as a timeout.
    ASSERT_TRUE(waitUntil([&] { return detail->placeText() != tr_("loading"); }));
    EXPECT_EQ(detail->placeText(), tr_("unknown_location"));
    EXPECT_EQ(server.requestsTo("GET", "/ip/203.0.113.5").size(), 1);
}

TEST_F(DetailFixture, CommentsPageByTwentyAndALateNextPageIsDroppedAfterARefresh)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)));
    // Counts the requests that reach the server, also those whose answers are dropped later. The
    // total checked below is 3: page 1, the late page 2, and page 1 again after the comment was
    // sent.
    int pagesAsked = 0;
    server.on("GET", "/contents/7/comments", [&](const RecordedRequest& r) {
        ++pagesAsked;
        // A request without a page number counts as page 1.
        const int page = r.queryValue("pageNumber").value_or("1").toInt();
        if (page == 1) return commentPage(1, 20);
        // The second page comes late: a refresh starts before it is in.
        return commentPage(21, 25).after(400ms);
    });
    server.on("POST", "/contents/7/comments", envelope());
    auto detail = open(QVariantMap{{"contentId", 7}});
    ModelCheck check(detail->comments());
    settle(*detail);
    EXPECT_EQ(detail->commentList().size(), 20);
    EXPECT_FALSE(detail->comments()->atEnd()) << "a full page may have a next one";

    detail->loadMoreComments();
    // The flag is up as soon as the call returns, and that is how the second call below can be
    // turned away.
    EXPECT_TRUE(detail->comments()->loadingMore());
    detail->loadMoreComments(); // single-flight
    detail->setCommentText(QStringLiteral("新评论"));
    awaitTask(detail->sendComment()); // its success reloads from page 1
    // sendComment() ends once the reload is under way, not when it is complete, so the list is
    // seen here between the old rows and the new ones.
    EXPECT_TRUE(detail->commentList().isEmpty()) << "a refresh empties the list at once";
    settle(*detail);
    // Longer than the 400 ms delay of page 2, so its answer has arrived by now. Checking right
    // after settle() would say nothing about late rows.
    spin(600ms); // the late page has come and gone
    EXPECT_EQ(idsOf(detail->commentList()).size(), 20);
    // If the old page 2 had been appended, the last id would be 25.
    EXPECT_EQ(detail->commentList().last().id, 20) << "no late rows after the refreshed page";
    EXPECT_EQ(pagesAsked, 3);
    EXPECT_FALSE(detail->comments()->loadingMore());

    // Paging goes on from page 2; a short page ends the list.
    detail->loadMoreComments();
    settle(*detail);
    // 20 rows from the refreshed first page and 5 from the second. Five are fewer than the page
    // size of 20, which is what ends the list.
    EXPECT_EQ(detail->commentList().size(), 25);
    EXPECT_TRUE(detail->comments()->atEnd());
}

TEST_F(DetailFixture, ARefusedCommentKeepsItsTextAndItsTarget)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)));
    server.on("GET", "/contents/7/comments", commentPage(1, 3));
    server.on("POST", "/contents/7/comments", businessError(400, "含有敏感词"));
    auto detail = openLoaded();

    // The target is given as text and found among the loaded comments, so the list must be in
    // before this call. It fills the input with the mention and a trailing space, and sets the
    // name that is being replied to.
    detail->replyTo(QStringLiteral("2"));
    EXPECT_EQ(detail->commentText(), QStringLiteral("@阿芳 "));
    EXPECT_EQ(detail->replyingToName(), QStringLiteral("阿芳"));
    detail->setCommentText(QStringLiteral("@阿芳 同意"));
    awaitTask(detail->sendComment());

    const QList<RecordedRequest> sent = server.requestsTo("POST", "/contents/7/comments");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).json().toObject().value("content").toString(), QStringLiteral("@阿芳 同意"));
    // The target travels as a number in its own field; the mention in the text is plain content.
    EXPECT_EQ(sent.at(0).json().toObject().value("repliedCommentId").toInteger(), 2);
    EXPECT_EQ(detail->commentText(), QStringLiteral("@阿芳 同意"));
    // Text and target are given up only after a success, so the user can send the same reply
    // again.
    ASSERT_TRUE(detail->replyingTo().has_value());
    EXPECT_EQ(detail->replyingTo()->id, 2);
    ASSERT_EQ(snackbars().size(), 1);
    EXPECT_EQ(snackbars().at(0).first, QStringLiteral("评论失败"));
    EXPECT_EQ(snackbars().at(0).second, QStringLiteral("Exception: 评论失败: 含有敏感词"));

    // Closing the strip keeps the text; the next send is a plain comment.
    detail->cancelReply();
    EXPECT_EQ(detail->commentText(), QStringLiteral("@阿芳 同意"));
    // Replaces the refusal registered above for the same method and path.
    server.on("POST", "/contents/7/comments", envelope());
    awaitTask(detail->sendComment());
    // Index 1 is the second send; the refused one is still in the record at 0.
    const QJsonObject second = server.requestsTo("POST", "/contents/7/comments").at(1).json().toObject();
    // A null field and an absent one both count as a plain comment.
    EXPECT_TRUE(second.value("repliedCommentId").isNull() || second.value("repliedCommentId").isUndefined());
    // Here the send succeeded, so the input is emptied.
    EXPECT_TRUE(detail->commentText().isEmpty());
}

TEST_F(DetailFixture, RepliesFillOnlyTheirTopLevelComment)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)));
    server.on("GET", "/contents/7/comments", [](const RecordedRequest& r) {
        // One path serves both levels. Without rootCommentId it answers with the top-level
        // comments 1 and 2, for root 1 with replies 11 and 12, and for another root with reply 21.
        const std::optional<QString> root = r.queryValue("rootCommentId");
        if (!root) return envelope(pageOf({commentJson(1, 2), commentJson(2)}));
        if (*root == "1") return envelope(pageOf({commentJson(11, 1, 1), commentJson(12, 0, 1)}));
        return envelope(pageOf({commentJson(21, 0, 1)}));
    });
    auto detail = open(QVariantMap{{"contentId", 7}});
    ModelCheck check(detail->comments());
    settle(*detail);

    awaitTask(detail->loadReplies(1));
    ASSERT_EQ(detail->commentList().size(), 2);
    // Replies go into the `replies` of their top-level comment and add no rows, so the list still
    // has two entries.
    EXPECT_EQ(idsOf(detail->commentList().at(0).replies), (QList<qint64>{11, 12}));
    EXPECT_TRUE(detail->commentList().at(1).replies.isEmpty());

    // A reply's own button fetches but changes nothing.
    awaitTask(detail->loadReplies(11));
    EXPECT_EQ(server.requestsTo("GET", "/contents/7/comments").last().queryValue("rootCommentId"),
              QStringLiteral("11"));
    // The request for root 11 was answered with reply 21. As 11 is no top-level comment, that
    // answer finds no place and the earlier replies stay as they were.
    EXPECT_EQ(idsOf(detail->commentList().at(0).replies), (QList<qint64>{11, 12}));

    // A reply can be answered too.
    detail->replyTo(QStringLiteral("12"));
    ASSERT_TRUE(detail->replyingTo().has_value());
    // The search for a target covers the nested replies too, not just the rows of the list.
    EXPECT_EQ(detail->replyingTo()->id, 12);
}

TEST_F(DetailFixture, AFailedLikeBesideASuccessfulFavouriteUndoesOnlyTheLike)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    // The delay keeps the like unanswered while the favourite is sent and confirmed, so the
    // failure arrives after the other change has been made.
    server.on("POST", "/contents/7/like", businessError(401, "请先登录").after(100ms));
    server.on("POST", "/contents/7/collect", envelope());
    auto detail = openLoaded();

    // The argument chooses the action: false is the like, true the favourite. The task is held and
    // not awaited yet, because the item must change before the server has answered.
    auto like = detail->toggle(false);
    EXPECT_TRUE(detail->feedItem()->isLiked) << "shown at once";
    EXPECT_EQ(detail->feedItem()->likeCount, 6);
    awaitTask(detail->toggle(true));
    awaitTask(std::move(like));

    const FeedItem shown = *detail->feedItem();
    EXPECT_FALSE(shown.isLiked);
    // The like goes from 5 to 6 and back to 5, while the favourite's 3 stays. Undoing must touch
    // only the like's own fields: putting back the whole item as it was before the like would also
    // bring back a collectCount of 2.
    EXPECT_EQ(shown.likeCount, 5);
    EXPECT_TRUE(shown.isFavorited);
    EXPECT_EQ(shown.collectCount, 3);
    ASSERT_EQ(snackbars().size(), 1);
    EXPECT_EQ(snackbars().at(0).first, tr_("error"));
    EXPECT_TRUE(snackbars().at(0).second.startsWith(QStringLiteral("操作失败: Exception: ")));
}

TEST_F(DetailFixture, AGuestCannotStartAChat)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    auto detail = openLoaded();
    // No one has signed in here, so there is no current user to start the chat with. The message
    // appears within the call.
    detail->startChatWithPublisher();
    ASSERT_EQ(snackbars().size(), 1);
    EXPECT_EQ(snackbars().at(0).second, QStringLiteral("无法获取发布者或当前用户信息。"));
}

TEST_F(DetailFixture, AClosedPageWritesNothing)
{
    server.on("GET", "/contents/7", envelope(itemJson(7)).after(200ms));
    server.on("GET", "/contents/7/comments", commentPage(1, 3).after(200ms));
    auto detail = open(QVariantMap{{"contentId", 7}});
    // The page is disposed while both answers are still 200 ms away, but the controller object
    // lives on. The late answers therefore meet a live object, and it is the disposal that must
    // stop them from writing. The 400 ms below give both time to arrive.
    detail->registryDispose();
    spin(400ms);
    EXPECT_FALSE(detail->hasItem());
    EXPECT_TRUE(detail->commentList().isEmpty());
    EXPECT_TRUE(snackbars().isEmpty());
}

// --- the inline video -----------------------------------------------------------------

TEST_F(DetailFixture, AVideoOpensPausedAfterTheFirstFrameAndIsReadyForGoodOnceNotBuffering)
{
    // A cover, a relative video path and a second video: the cover must not count as a video, the
    // path must get the object store's address in front, and the second video must be left alone.
    const QJsonObject video = videoJson(
        7, {{"IMAGE", "https://media.example/cover.jpg"}, {"VIDEO", "videos/7.mp4"}, {"VIDEO", "https://media.example/b.mp4"}});
    server.on("GET", "/contents/7", envelope(video));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    auto detail = open(QVariant::fromValue(FeedItem::fromJson(video)));
    // The player is made during open(), since the passed item already has its video. Opening the
    // media is a separate step that waits for markReady().
    ASSERT_NE(player, nullptr) << "a passed video post gets its player at once";
    EXPECT_EQ(detail->player(), player);
    EXPECT_TRUE(playerCalls.isEmpty()) << "nothing opens before the page's first frame";
    EXPECT_TRUE(detail->itemView().value("hasVideo").toBool());
    // The cover is a resource of the post, yet a video post lists no images in its view.
    EXPECT_TRUE(detail->itemView().value("images").toStringList().isEmpty());

    detail->markReady();
    // The first video, under the object store, opened without playing.
    EXPECT_EQ(playerCalls, QStringList{"open https://oss.example/videos/7.mp4 autoplay=0"});
    settle(*detail);
    // The server sends the same video again. Opening it a second time would restart what the page
    // already shows.
    EXPECT_EQ(playerCalls.size(), 1) << "the reloaded item's video is the one opened";

    // 16:9 holds until a size is known. 640 by 480 gives 4:3, and an empty size returns to 16:9,
    // so there is no division by an invalid height.
    EXPECT_DOUBLE_EQ(detail->videoAspectRatio(), 16.0 / 9.0);
    emit player->videoSizeChanged(QSize(640, 480));
    EXPECT_DOUBLE_EQ(detail->videoAspectRatio(), 4.0 / 3.0);
    emit player->videoSizeChanged(QSize());
    EXPECT_DOUBLE_EQ(detail->videoAspectRatio(), 16.0 / 9.0);

    emit player->bufferingChanged(true);
    // Buffering by itself doesn't make the video ready; its end does. From then on the flag stays
    // up, even when buffering starts again.
    EXPECT_FALSE(detail->isVideoReady());
    emit player->bufferingChanged(false);
    EXPECT_TRUE(detail->isVideoReady());
    emit player->bufferingChanged(true);
    EXPECT_TRUE(detail->isVideoReady()) << "never set back";
}

TEST_F(DetailFixture, AVideoLoadedAfterTheFirstFrameOpensAtOnce)
{
    server.on("GET", "/contents/7", envelope(videoJson(7, {{"VIDEO", "https://media.example/v.mp4"}})).after(100ms));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    auto detail = open(QVariantMap{{"contentId", 7}});
    detail->markReady();
    // The page is ready, but no item is in, so there is nothing to make a player for.
    EXPECT_EQ(player, nullptr);
    settle(*detail);
    // markReady() has already been called, so the load itself makes the player and opens the
    // media, with no further call from the page.
    EXPECT_EQ(playerCalls, QStringList{"open https://media.example/v.mp4 autoplay=0"});
}

TEST_F(DetailFixture, WithoutAVideoToShowNoPlayerIsMade)
{
    struct Case
    {
        const char* name;
        QJsonObject item;
    };
    // Has a playable video but the subtype of an article, so the subtype alone keeps the player
    // away.
    QJsonObject article = videoJson(7, {{"VIDEO", "https://media.example/v.mp4"}});
    article.insert("subtype", "ARTICLE");
    // In the second case the first video has an empty address. It still decides: the search
    // doesn't move on to the video after it, although that one has an address.
    const Case cases[] = {
        {"a video post without a video", videoJson(7, {{"IMAGE", "https://media.example/a.jpg"}})},
        {"a first video without an address",
         videoJson(7, {{"VIDEO", ""}, {"VIDEO", "https://media.example/v.mp4"}})},
        {"a video in a post that is no video post", article},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server gives the same item as the argument, so the reload can't bring in a playable
        // video later.
        server.on("GET", "/contents/7", envelope(c.item));
        server.on("GET", "/contents/7/comments", commentPage(1, 1));
        auto detail = open(QVariant::fromValue(FeedItem::fromJson(c.item)));
        detail->markReady();
        settle(*detail);
        EXPECT_EQ(player, nullptr);
        EXPECT_TRUE(playerCalls.isEmpty());
        // The view must agree with the missing player, or the page would show a video area with
        // nothing behind it.
        EXPECT_FALSE(detail->itemView().value("hasVideo").toBool());
        detail->openVideo(); // a tap beside: nothing to hand over
        EXPECT_TRUE(playerCalls.isEmpty());
    }
}

TEST_F(DetailFixture, AVideoThatCannotBePreparedSaysSo)
{
    const QJsonObject video = videoJson(7, {{"VIDEO", "https://media.example/v.mp4"}});
    server.on("GET", "/contents/7", envelope(video));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));

    // The player layer cannot start.
    makePlayer = []() -> std::unique_ptr<MediaPlayer> { throw std::runtime_error("no libmpv"); };
    // The factory's exception is caught inside the controller, so the page still opens; the
    // exception's text becomes the snackbar's message.
    auto broken = open(QVariant::fromValue(FeedItem::fromJson(video)));
    ASSERT_FALSE(snackbars().isEmpty());
    EXPECT_EQ(snackbars().at(0), qMakePair(QStringLiteral("视频加载失败"), QStringLiteral("no libmpv")));
    EXPECT_EQ(broken->player(), nullptr);
    // Disposed before the second half, so its unfinished loads can't write into the history that
    // is cleared next.
    broken->registryDispose();

    // The player refuses or fails the media.
    Feedback::instance().clearHistory();
    // Brings the fake back for the next open(); the first controller was given the failing
    // factory.
    makePlayer = fakePlayers(playerCalls, player);
    auto detail = open(QVariant::fromValue(FeedItem::fromJson(video)));
    detail->markReady();
    // The fake does not fail by itself: the test sends the signal, and the controller must pass
    // its text on unchanged.
    emit player->failed(QStringLiteral("Only http and https addresses are played"));
    ASSERT_FALSE(snackbars().isEmpty());
    EXPECT_EQ(snackbars().at(0),
              qMakePair(QStringLiteral("视频加载失败"), QStringLiteral("Only http and https addresses are played")));
    // A failed video is not ready, as no end of buffering was reported.
    EXPECT_FALSE(detail->isVideoReady());
}

TEST_F(DetailFixture, ATapPausesTheInlineVideoAndOpensTheFullScreenPlayer)
{
    Router& router = Router::instance();
    // The shared router gets just the two routes this test visits, and "/feed-detail" is pushed
    // first so that the stack has a page below the player.
    router.setRoutes({{"/feed-detail", {}, {}, Transition::Default, {}},
                      {"/video-player", {}, {}, Transition::Default, {}}});
    router.push("/feed-detail");
    const QJsonObject video = videoJson(7, {{"VIDEO", "https://media.example/v.mp4"}});
    server.on("GET", "/contents/7", envelope(video));
    server.on("GET", "/contents/7/comments", commentPage(1, 1));
    auto detail = open(QVariant::fromValue(FeedItem::fromJson(video)));
    detail->markReady();
    emit player->bufferingChanged(false);

    detail->openVideo();
    // The inline video is paused before the other page takes over, otherwise both could play at
    // once.
    EXPECT_EQ(playerCalls.last(), "pause");
    EXPECT_EQ(router.stackNames(), (QStringList{"/feed-detail", "/video-player"}));
    // The full screen page receives the resolved address as its whole argument.
    EXPECT_EQ(router.arguments(), QVariant(QStringLiteral("https://media.example/v.mp4")));
    // The router is shared, so its stack is cleared once the navigation has been checked.
    router.reset();

    // Closing releases the player; no later report reaches the page.
    settle(*detail);
    detail->registryDispose();
    // Disposal releases the player, but the fake object still exists, which is why signals can
    // still be sent from it below.
    EXPECT_EQ(playerCalls.last(), "release");
    emit player->videoSizeChanged(QSize(640, 480));
    emit player->failed(QStringLiteral("late"));
    // Had the size still been heard, the ratio would now be 4:3.
    EXPECT_DOUBLE_EQ(detail->videoAspectRatio(), 16.0 / 9.0);
    EXPECT_TRUE(snackbars().isEmpty());
}

} // namespace
