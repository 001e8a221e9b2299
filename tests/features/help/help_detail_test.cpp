// The help request detail against the loopback server: the request and
// its address built from the region codes, the media, the handling steps
// with their signatures, and the argument and failure cases.
#include "features/auth/auth_fixture.h"
#include "features/help/help_detail_controller.h"
#include "models/content/feed_item.h"
#include "route_names.h"
#include "routes.h"
#include "support/pictures.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// A stamp for fields whose time hardly matters. The steps do show it, as 2026-03-04 09:05.
const QString kStamp = QStringLiteral("2026-03-04T09:05:00Z");

// Fixture for a signed-in user 7 with a full request behind content 42. The builders below make
// the server's objects, serveRequest registers them as one set, and openWith opens the page with
// whatever argument a test needs.
class HelpDetailTest : public AppPagesTest
{
protected:
    // The routes can be extended only after launch has brought the app up. Requests and snackbars
    // are cleared last, since the tests compare exact counts and whole histories.
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/pictures/*", pngReply());
        launch(QStringLiteral("/dashboard"));
        // The signature and player pages are other pages' work: stand-ins to follow the navigation.
        std::vector<RouteDefinition> routes = AppRoutes::routes();
        for (const QString& name : {Routes::signature(), Routes::videoPlayer()}) {
            const bool known = std::any_of(routes.begin(), routes.end(),
                                           [&](const RouteDefinition& r) { return r.name == name; });
            if (!known) routes.push_back(RouteDefinition{name, {}, {}, Transition::Default, {}});
        }
        Router::instance().setRoutes(routes);
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        server.clearRequests();
        // A snackbar an earlier test left would lie over the page's lower rows.
        Feedback::instance().hideSnackbar();
        Feedback::instance().clearHistory();
    }

    // The listing entry that points to the request. An Undefined id leaves the key out altogether,
    // which a test uses to get an entry that is not a valid help request.
    static QJsonObject content(qint64 id, const QJsonValue& actualContentId)
    {
        QJsonObject c{{"id", id},
                      {"createTime", kStamp},
                      {"updateTime", kStamp},
                      {"contentType", "HELP"},
                      {"pubTime", kStamp}};
        if (!actualContentId.isUndefined()) c.insert("actualContentId", actualContentId);
        return c;
    }
    // The request itself. Entries of extra replace the defaults of the same key, and a null value
    // blanks a field. Its createTime has an offset of +08:00, so a conversion to another zone
    // would show in the displayed time.
    QJsonObject help(qint64 id, const QJsonObject& extra = {}) const
    {
        QJsonObject h{{"id", id},
                      {"createTime", "2026-03-04T09:05:00+08:00"},
                      {"updateTime", kStamp},
                      {"contentId", 42},
                      {"content", "需要陪同复诊"},
                      {"pubUser", QJsonObject{{"idType", "USER"}, {"userId", 7}, {"userNickname", "阿明"}}},
                      {"pubUserContact", "+852 6000 0001"},
                      {"contactAddrCountry", "AS156"},
                      {"contactAddrProvince", "AS156-810000"},
                      {"contactAddrCity", "AS156-810000-01"},
                      {"contactDetailAddress", "栖谷道 1 号"},
                      {"status", "PUBLISHED"},
                      {"stage", "IN_PROGRESS"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            h.insert(it.key(), it.value());
        return h;
    }
    static QJsonObject region(const QString& code, const QString& name)
    {
        return {{"code", code}, {"name", name}};
    }
    static QJsonObject instance(qint64 id)
    {
        return {{"id", id}, {"createTime", kStamp}, {"updateTime", kStamp}};
    }
    // With Undefined as its text the step has no content key, and the page has to put its own word
    // for none there.
    static QJsonObject step(qint64 id, const QString& status, bool signedFlag, const QJsonValue& text)
    {
        QJsonObject s{{"id", id},
                      {"createTime", kStamp},
                      {"updateTime", kStamp},
                      {"creatorId", 3},
                      {"type", "NORMAL"},
                      {"status", status},
                      {"signed", signedFlag},
                      {"helpId", 900},
                      {"helpProcessInstanceId", 70}};
        if (!text.isUndefined()) s.insert("content", text);
        return s;
    }
    // A signing task of a step. A task that is mine carries the signed-in user's id 7, any other
    // the id 3. The picture's address depends on the server's port, so this builder cannot be
    // static.
    QJsonObject task(qint64 id, const QString& role, bool mine, bool signedFlag, bool withImage) const
    {
        QJsonObject t{{"id", id},
                      {"signIdType", role},
                      {"signUserId", mine ? 7 : 3},
                      {"signed", signedFlag},
                      {"mine", mine},
                      {"helpId", 900},
                      {"helpProcessInstanceId", 70},
                      {"helpProcessInstanceItemId", 81},
                      {"helpSignatureId", id + 1},
                      {"signUserIdType", "USER"}};
        if (withImage)
            t.insert("signResource",
                     QJsonObject{{"type", "IMAGE"}, {"uri", server.baseUrl() + "/pictures/sig.png"}});
        return t;
    }
    /// A request with its regions, one instance, two steps, and the tasks of the first.
    void serveRequest(const QJsonObject& extra = {})
    {
        // The answers form a chain: content 42 names request 900, the request has instances 70 and
        // 71, instance 70 has steps 81 and 82, and step 81 has the tasks. Changing one of these
        // ids breaks what follows. The 900 comes as a string here.
        server.on("GET", "/contents/42", envelope(content(42, "900")));
        server.on("GET", "/content/helps/900", envelope(help(900, extra)));
        // The province wanted is second in the list, so the page has to match the code and cannot
        // just take the first name.
        server.on("GET", "/geography/administrativeDivisions/AS156/children",
                  envelope(QJsonArray{region("AS156-820000", "澳門"), region("AS156-810000", "香港")}));
        server.on("GET", "/geography/administrativeDivisions/AS156-810000/children",
                  envelope(QJsonArray{region("AS156-810000-01", "中西區")}));
        server.on("GET", "/content/helps/900/processInstances",
                  envelope(pageOf({instance(70), instance(71)})));
        server.on("GET", "/content/helps/900/processInstances/70/items",
                  envelope(QJsonArray{step(81, "ACCEPTED", false, "已联系"),
                                      step(82, "SUBMITTED", false, QJsonValue::Undefined)}));
        // One task of each kind: unsigned and the user's own, signed by someone else with a
        // picture, and unsigned but someone else's.
        server.on("GET", "/content/helps/processInstanceItems/81/signs/items",
                  envelope(QJsonArray{task(91, "PUBLISHER", true, false, false),
                                      task(92, "PROCESSOR", false, true, true),
                                      task(93, "TAKER", false, false, false)}));
    }
    // The spinner also goes away when loading fails, so this helper serves the error tests too.
    // The region names may still be on their way when it returns.
    void openWith(const QVariant& argument)
    {
        Router::instance().push(Routes::helpDetail(), argument);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpDetail(); }, 3s));
        ASSERT_TRUE(waitUntil([&] { return !isShown("loadingSpinner"); }, 5s));
        settle();
    }
    HelpDetailController& controller() const
    {
        return *ServiceRegistry::instance().find<HelpDetailController>();
    }
    // A missing element reads as "?", which no test expects, so the comparison fails instead of
    // crashing.
    QString sectionText(const QString& section) const
    {
        QQuickItem* text = findItem(item(section), "sectionText");
        return text ? text->property("text").toString() : "?";
    }
    QString partText(const QString& owner, const QString& name) const
    {
        QQuickItem* found = findItem(item(owner), name);
        return found ? found->property("text").toString() : "?";
    }
    using Snackbars = QList<QPair<QString, QString>>;
};

// The complete page for one request: the texts, the address put together from codes, and which
// steps and signatures are asked for and shown.
TEST_F(HelpDetailTest, TheRequestWithItsAddressStepsAndSignatures)
{
    serveRequest({{"resources", QJsonArray{}}});
    // The page can be opened with a feed item, as here, or with a map holding contentId, as in the
    // tests below.
    FeedItem feed;
    feed.id = 42;
    feed.contentType = "HELP";
    openWith(QVariant::fromValue(feed));
    // The detail address is shown on its own first, and the region names join it once their
    // lookups have answered. Reading the section earlier would give the short form.
    ASSERT_TRUE(
        waitUntil([&] { return sectionText("addressSection") != QString::fromUtf8("栖谷道 1 号"); }, 3s));

    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("求助详情"));
    EXPECT_EQ(textOf("publisherName"), QString::fromUtf8("阿明"));
    EXPECT_EQ(textOf("helpNumber"), QString::fromUtf8("求助编号: 900"));
    EXPECT_EQ(textOf("helpTime"), QString::fromUtf8("发布于: 2026-03-04 09:05")) << "as received";
    EXPECT_EQ(sectionText("contentSection"), QString::fromUtf8("需要陪同复诊"));
    EXPECT_EQ(sectionText("contactSection"), QString::fromUtf8("+852 6000 0001"));
    // Province, city and detail address, in that order. The country's code serves to look up the
    // province and its name is not shown.
    EXPECT_EQ(sectionText("addressSection"), QString::fromUtf8("香港 中西區 栖谷道 1 号"));
    EXPECT_EQ(sectionText("statusSection"), QString::fromUtf8("状态: PUBLISHED / 阶段: IN_PROGRESS"));
    EXPECT_FALSE(isShown("mediaSection"));
    EXPECT_FALSE(isShown("mediaDivider")) << "no resources, no divider";
    // No lookup for the empty district and community codes.
    EXPECT_TRUE(
        server.requestsTo("GET", "/geography/administrativeDivisions/AS156-810000-01/children").isEmpty());

    // The first instance's steps; signatures only for the accepted one.
    EXPECT_EQ(partText("processStep_1", "stepContent"), QString::fromUtf8("内容: 已联系"));
    // Step 82 was built without content, so the text shows the page's word for none.
    EXPECT_EQ(partText("processStep_2", "stepContent"), QString::fromUtf8("内容: 无"));
    EXPECT_EQ(partText("processStep_1", "stepType"), QString::fromUtf8("事项类型: NORMAL"));
    EXPECT_EQ(partText("processStep_1", "stepTime"), QString::fromUtf8("创建于: 2026-03-04 09:05"));
    // Instance 71 was listed as well, yet its steps are not asked for.
    EXPECT_TRUE(server.requestsTo("GET", "/content/helps/900/processInstances/71/items").isEmpty());
    // Step 82 is SUBMITTED, not ACCEPTED, so no signatures are asked for it.
    EXPECT_TRUE(server.requestsTo("GET", "/content/helps/processInstanceItems/82/signs/items").isEmpty());
    const QList<RecordedRequest> steps =
        server.requestsTo("GET", "/content/helps/900/processInstances/70/items");
    ASSERT_EQ(steps.size(), 1);
    // The query names the role. In this request the signed-in user 7 is the publisher.
    EXPECT_EQ(steps[0].query, "userRole=PUBLISHER");

    QQuickItem* first = item("processStep_1");
    // Sign buttons are numbered among the tasks the user can sign. Of the three tasks just 91
    // qualifies, so there is a button 1 and no button 2.
    ASSERT_NE(findItem(first, "signButton_1"), nullptr);
    EXPECT_TRUE(findItem(first, "signButton_1")->isVisible());
    EXPECT_EQ(findItem(first, "signButton_2"), nullptr) << "the other unsigned task is not the user's";
    // Task 92 is the signed one: its role PROCESSOR is shown in words, next to the signer's id 3.
    EXPECT_EQ(partText("processStep_1", "signerLine"),
              QString::fromUtf8("签名人: [求助处理人] (用户ID: 3)"));
    EXPECT_EQ(findItem(first, "signaturePicture")->property("source").toUrl(),
              QUrl(server.baseUrl() + "/pictures/sig.png"));
    QQuickItem* second = item("processStep_2");
    // A step without tasks hides both headings, so no empty block is left under it.
    EXPECT_FALSE(findItem(second, "pendingHeading")->isVisible());
    EXPECT_FALSE(findItem(second, "completedHeading")->isVisible());
    // The same choice seen in the controller: 92 is already signed and 93 belongs to someone else,
    // which leaves one pending task.
    const QVariantList pending = controller().processItemsList().at(0).toMap().value("pending").toList();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].toMap().value("label").toString(), QString::fromUtf8("以 [求助发布人] 身份签字"));
}

// Region names are an addition to the address. Whatever goes wrong with them, the rest of the
// address must still be shown.
TEST_F(HelpDetailTest, AddressPartsThatAreNotFoundOrMissingAreLeftOut)
{
    // The codes are laid over the default request. In the first case the city code is still there,
    // but without its province no name is shown for it either.
    struct Case
    {
        const char* name;
        QJsonObject codes;
        QString address;
    };
    const QList<Case> cases{
        {"province unknown to the country", {{"contactAddrProvince", "AS156-990000"}}, "栖谷道 1 号"},
        {"no address fields",
         {{"contactAddrCountry", QJsonValue::Null},
          {"contactAddrProvince", QJsonValue::Null},
          {"contactAddrCity", QJsonValue::Null},
          {"contactDetailAddress", QJsonValue::Null}},
         "无"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveRequest(c.codes);
        openWith(QVariantMap{{"contentId", 42}, {"resourceUris", QVariantList{}}});
        settle();
        // Time for the lookups to answer. Without it the check could pass just because a wrong
        // name had not arrived yet.
        spin(200ms);
        EXPECT_EQ(sectionText("addressSection"), c.address);
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }

    // A failed lookup leaves the detail address and says nothing.
    serveRequest();
    // Replaces one answer of the set, so it must come after serveRequest. The country lookup still
    // succeeds and finds the province, but the failure of the next one leaves out both names.
    server.on("GET", "/geography/administrativeDivisions/AS156-810000/children",
              businessError(500, "维护中"));
    openWith(QVariantMap{{"contentId", 42}});
    spin(200ms);
    EXPECT_EQ(sectionText("addressSection"), QString::fromUtf8("栖谷道 1 号"));
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

// Of the three resources the picture and the video get a tile. The one under /help/sign/ is a
// signature and is left out of the grid.
TEST_F(HelpDetailTest, TheMediaGridLeavesOutSignaturesAndOpensPicturesAndVideos)
{
    const QString picture = server.baseUrl() + "/pictures/a.png";
    serveRequest({{"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", picture}},
                                           QJsonObject{{"type", "VIDEO"}, {"uri", "/videos/b.mp4"}},
                                           QJsonObject{{"type", "IMAGE"}, {"uri", "/help/sign/c.png"}}}}});
    openWith(QVariantMap{{"contentId", 42}});
    ASSERT_TRUE(isShown("mediaSection"));
    // The video's address has no host and gets this base put in front. The picture's address is
    // complete and stays as it is.
    const QString base = ServiceRegistry::instance().find<AppConfig>()->ossBaseUrl();
    const QVariantList media = controller().media();
    ASSERT_EQ(media.size(), 2);
    EXPECT_EQ(media[0].toMap().value("url").toString(), picture);
    EXPECT_EQ(media[1].toMap().value("url").toString(), base + "/videos/b.mp4");
    EXPECT_FALSE(findItem(item("mediaTile_1"), "playIcon")->isVisible());
    EXPECT_TRUE(findItem(item("mediaTile_2"), "playIcon")->isVisible());
    EXPECT_EQ(findItem(page(), "mediaTile_3"), nullptr);

    tap("mediaTile_1");
    // Searched from the window's content item, not from the page.
    QQuickItem* viewer = findItem(app->window()->contentItem(), "viewerPicture");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->property("source").toUrl(), QUrl(picture));
    // The click is sent to the window, so the centre of the picture has to be turned from its own
    // coordinates into the scene's.
    const QPointF centre = viewer->mapToScene(QPointF(viewer->width() / 2, viewer->height() / 2));
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return !viewer->isVisible(); }, 2s)) << "a tap closes it";

    EXPECT_TRUE(isShown("mediaDivider"));

    // Only signatures: the block is empty, its divider stays.
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    serveRequest({{"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", "/help/sign/c.png"}}}}});
    openWith(QVariantMap{{"contentId", 42}});
    // The grid goes by the resources left after the signatures are taken out, the divider by
    // whether the request has resources at all. With none, as in the first test, both are hidden.
    EXPECT_FALSE(isShown("mediaSection"));
    EXPECT_TRUE(isShown("mediaDivider"));
}

// Three ways the first request can fail, each followed by a retry that works.
TEST_F(HelpDetailTest, FailuresShowTheirTextAndARetryAsksAgain)
{
    struct Case
    {
        const char* name;
        Reply content;
        QString error;
        Snackbars snackbars;
    };
    // Content that does not exist is told on the page alone. The other two cases put the same text
    // in a snackbar as well.
    const QList<Case> cases{
        {"no such content", envelope(QJsonValue::Null), "该求助信息不存在或已被删除。", {}},
        {"not a help request",
         envelope(content(42, QJsonValue::Undefined)),
         "加载求助详情失败: Exception: 该内容 (ID: 42) 不是有效的求助，或缺少 actualContentId。",
         {{"加载失败",
           "加载求助详情失败: Exception: 该内容 (ID: 42) 不是有效的求助，或缺少 actualContentId。"}}},
        {"refused",
         businessError(500, "维护中"),
         "加载求助详情失败: Exception: 获取内容详情失败: 维护中",
         {{"加载失败", "加载求助详情失败: Exception: 获取内容详情失败: 维护中"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // History and requests are emptied before each opening, because below the whole history is
        // compared and the requests are counted from this opening.
        Feedback::instance().clearHistory();
        server.clearRequests();
        server.on("GET", "/contents/42", c.content);
        openWith(QVariantMap{{"contentId", 42}});
        EXPECT_EQ(textOf("errorText"), c.error);
        EXPECT_TRUE(isShown("retryButton"));
        EXPECT_EQ(Feedback::instance().snackbarHistory(), c.snackbars);
        // Puts the good answers in place before the retry. They replace the failing one for
        // content 42.
        serveRequest();
        tap("retryButton");
        ASSERT_TRUE(waitUntil([&] { return isShown("helpBody"); }, 5s));
        // The failed request and the retry: the retry starts again from the content, not from a
        // later step.
        EXPECT_EQ(server.requestsTo("GET", "/contents/42").size(), 2);
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }
}

// Three arguments without a usable id: none at all, a map that lacks contentId, and a bare string,
// which is not taken for an id even though it reads 42.
TEST_F(HelpDetailTest, WithoutItsArgumentTheErrorStaysAndNothingIsAsked)
{
    for (const QVariant& argument : {QVariant(), QVariant(QVariantMap{{"resourceUris", QVariantList{}}}),
                                     QVariant(QStringLiteral("42"))}) {
        Feedback::instance().clearHistory();
        server.clearRequests();
        openWith(argument);
        const QString text = QString::fromUtf8("无法加载求助详情：缺少必要的参数。");
        EXPECT_EQ(textOf("errorText"), text);
        EXPECT_EQ(Feedback::instance().snackbarHistory(), (Snackbars{{"错误", text}}));
        tap("retryButton");
        // Gives a wrongly sent request time to reach the server before the list is searched.
        spin(200ms);
        EXPECT_EQ(textOf("errorText"), text);
        EXPECT_TRUE(isShown("retryButton"));
        // Other parts of the app may still talk to the server, so just the requests of this page
        // are ruled out, among them one for content -1.
        for (const RecordedRequest& r : server.requests())
            EXPECT_FALSE(r.path.startsWith("/content/") || r.path == "/contents/-1") << r.path.toStdString();
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }
}

// Leaves the page in two ways and comes back: to the player, and to the signature page, whose
// result decides whether the request is loaded again.
TEST_F(HelpDetailTest, AVideoOpensThePlayerAndASignatureThatReturnsRefreshReloads)
{
    serveRequest(
        {{"resources", QJsonArray{QJsonObject{{"type", "VIDEO"}, {"uri", "https://cdn.example/v.mp4"}}}}});
    openWith(QVariantMap{{"contentId", 42}});
    tap("mediaTile_1");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::videoPlayer(); }, 3s));
    // An address that already has a host reaches the player unchanged.
    EXPECT_EQ(Router::instance().arguments().toString(), "https://cdn.example/v.mp4");
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpDetail(); }, 3s));

    // Back from signing without "refresh": nothing is asked again; with it, everything.
    for (const QVariant& result : {QVariant(), QVariant(QStringLiteral("refresh"))}) {
        // Emptied in each round, so the count below tells whether this return alone caused a
        // reload.
        server.clearRequests();
        tap("signButton_1");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::signature(); }, 3s));
        // The button hands over its whole task. It is 91, the one the user may sign.
        EXPECT_EQ(Router::instance().arguments().toMap().value("task").value<SignatureTask>().id, 91);
        Router::instance().back(result);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpDetail(); }, 3s));
        spin(200ms);
        // The content is the first link of the chain, so asking for it again stands for a full
        // reload. The pause before this line gives such a request time to be sent.
        EXPECT_EQ(server.requestsTo("GET", "/contents/42").size(), result.isValid() ? 1 : 0);
    }
}

// Closes the page while its first answers are still on the way. They must arrive without starting
// the next step or showing a message.
TEST_F(HelpDetailTest, APageClosedWhileItLoadsWritesNothing)
{
    serveRequest();
    // Both delayed answers must be registered after serveRequest, which would otherwise put its
    // immediate ones back.
    server.on("GET", "/geography/administrativeDivisions/AS156/children",
              envelope(QJsonArray{}).after(300ms));
    server.on("GET", "/contents/42", envelope(content(42, "900")).after(300ms));
    Router::instance().push(Routes::helpDetail(), QVariantMap{{"contentId", 42}});
    // Lets the page come up and send its requests. Closing it sooner could leave nothing under way
    // to test.
    settle();
    Router::instance().back();
    // Longer than the 300 ms delay, so the held answers have come in after the close when the
    // checks run.
    spin(500ms);
    EXPECT_EQ(Router::instance().currentRoute(), Routes::dashboard());
    EXPECT_TRUE(server.requestsTo("GET", "/content/helps/900/processInstances").isEmpty())
        << "no step of the page's own after the close";
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

} // namespace
