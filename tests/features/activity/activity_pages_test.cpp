// The public activity list (the home page's activity tab) and my activities
// against the loopback server: one page of 20, the rows, the empty and the
// failed states, and opening an activity.
#include "features/activity/activity_list_controller.h"
#include "features/activity/my_activities_controller.h"
#include "features/auth/auth_fixture.h"
#include "platform/i18n/translations.h"
#include "route_names.h"
#include "support/model_check.h"
#include "support/pictures.h"
#include "support/served_object_store.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Starts the app signed in as user 7 on the dashboard and checks what the activity pages show and
// ask for. A test installs its reply first and shows the page afterwards, because showing the page
// starts the fetch. It then waits for the list's model to fall idle before reading cards. Cards
// are found by names that end in the activity's id, and labels are looked up inside their card,
// since the label names repeat from card to card. The same outcome is read a second way through
// the controller's list and the server's log of requests.
class ActivityPagesTest : public AppPagesTest
{
protected:
    // The replies and the object store are in place before the launch, so whatever the dashboard
    // asks for while it starts is answered. The sign-in comes after the launch, because it needs
    // the running session.
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/pictures/*", pngReply());
        server.on("GET", "/contents/recommendations", envelope(pageOf({})));
        // The object store, so that pictures named by their path load.
        serveObjectStore(server, chatSocketUrl);
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        // Drops the requests of the launch and the sign-in, so that a count such as "exactly one"
        // in a test covers what that test caused and nothing before it.
        server.clearRequests();
    }

    QString picture(int n) const { return server.baseUrl() + "/pictures/" + QString::number(n) + ".png"; }

    // An undefined value leaves its key out of the record, which is not the same as sending null.
    // By default a record has a sign-up deadline and no publisher; passing Undefined as the third
    // argument makes one without a deadline.
    static QJsonObject activity(qint64 id, const QJsonValue& pubId = QJsonValue::Undefined,
                                const QJsonValue& endTime = "2026-05-20T18:30:00")
    {
        QJsonObject a{{"id", id}, {"title", QStringLiteral("活动 %1").arg(id)}};
        if (!pubId.isUndefined()) a.insert("pubId", pubId);
        if (!endTime.isUndefined()) a.insert("signUpEndTime", endTime);
        return a;
    }

    /// `count` activities numbered from 1; the server keeps to the page size asked for.
    void servePublic(int count)
    {
        // The count is captured by value because the handler runs long after servePublic has
        // returned. It looks at pageSize and not at pageNumber, so a request for page 2 would get
        // the first rows again, and the test would see them as repeated ids.
        server.on("GET", "/content/activities", [count](const RecordedRequest& r) {
            const int size = r.queryValue("pageSize").value_or("20").toInt();
            QJsonArray out;
            // With 25 activities and a page size of 20 this stops at 20; with 3 activities it
            // stops at 3.
            for (int i = 1; i <= std::min(count, size); ++i)
                out.append(activity(i, QJsonObject{{"userNickname", "阿明"}}));
            return envelope(out);
        });
    }

    // Sets the tab index directly instead of clicking. A failed assertion here leaves this helper
    // and not the calling test, which then runs on and fails at its own waits.
    void showHomeTab(int index)
    {
        QQuickItem* tabs = item("homeTabs");
        ASSERT_NE(tabs, nullptr);
        tabs->setProperty("currentIndex", index);
        settle();
    }
    /// Waits until the list's model has no load running.
    bool waitForRows(const char* list)
    {
        // The list and its model are looked up again on each poll, because neither need exist when
        // the wait begins. An idle model counts as done even if nothing was fetched yet, so the
        // fetch has to be started before this is called. The result is false when 5 seconds pass
        // first.
        const bool done = waitUntil(
            [&] {
                QQuickItem* l = findItem(page(), list);
                auto* model = l ? l->property("model").value<ListModelBase*>() : nullptr;
                return model && !model->loading() && !model->refreshing();
            },
            5s);
        settle();
        return done;
    }
    // Dereferences what the registry finds, so it may be called only once the controller is
    // registered. The tests call it after they have shown the tab.
    ActivityListController& publicList() const
    {
        return *ServiceRegistry::instance().find<ActivityListController>();
    }
    MyActivitiesController& mine() const
    {
        return *ServiceRegistry::instance().find<MyActivitiesController>();
    }

    /// The texts of one card's labels, in order.
    QStringList cardTexts(const QString& card, const QStringList& labels) const
    {
        QStringList out;
        QQuickItem* c = findItem(page(), card);
        EXPECT_NE(c, nullptr) << card.toStdString();
        for (const QString& label : labels) {
            QQuickItem* l = findItem(c, label);
            // A missing label gives "?", so the comparison in the test fails with a readable
            // difference at that place in the list instead of stopping on a null pointer.
            out << (l ? l->property("text").toString() : QStringLiteral("?"));
        }
        return out;
    }
    // A missing item and a hidden one both give false. A test that has to tell them apart must
    // look the item up itself.
    bool shownIn(const QString& card, const QString& name) const
    {
        QQuickItem* i = findItem(findItem(page(), card), name);
        return i && i->isVisible();
    }
    void tapCard(const QString& card)
    {
        QQuickItem* target = findItem(page(), card);
        ASSERT_NE(target, nullptr);
        // The click below goes to a point in the window, so the card has to be in view first. Its
        // centre is worked out after the scroll; taken before, it would be the card's old place.
        scrollIntoView(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
    void scrollToEnd(const char* list)
    {
        QQuickItem* view = findItem(findItem(page(), list), "listView");
        ASSERT_NE(view, nullptr);
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        settle();
        // Leaves time for a request that reaching the end might set off, so that a test counting
        // requests afterwards would see it.
        spin(200ms);
    }
    using Snackbars = QList<QPair<QString, QString>>;
    static Snackbars snackbars() { return Feedback::instance().snackbarHistory(); }
};

TEST_F(ActivityPagesTest, TheActivityTabFetchesOnePageOfTwentyOnceWhenFirstShown)
{
    // Five more than a page, so that a list fetching further than its first page would have
    // something to ask for.
    servePublic(25);
    // That nothing happens cannot be waited for as a condition, so a fixed pause gives an early
    // request the chance to arrive before the log is read.
    spin(100ms);
    EXPECT_TRUE(server.requestsTo("GET", "/content/activities").isEmpty()) << "nothing before the tab shows";

    showHomeTab(1);
    ASSERT_TRUE(waitForRows("activityList"));
    ModelCheck check(publicList().activities());
    QList<qint64> ids;
    for (const ActivityModel& a : publicList().activityList())
        ids << a.id;
    QList<qint64> first20;
    for (int i = 1; i <= 20; ++i)
        first20 << i;
    // Compares ids in order, so a repeated, missing or misplaced row fails as well as a wrong
    // number of rows.
    EXPECT_EQ(ids, first20);
    EXPECT_EQ(cardTexts("activityCard_1", {"activityTitle"}), QStringList{"活动 1"});

    // The end of the list asks for nothing more, and shows no end row.
    scrollToEnd("activityList");
    EXPECT_TRUE(isShown("activityCard_20"));
    EXPECT_FALSE(isShown("footerSpinner"));
    EXPECT_FALSE(isShown("endText"));

    // Another tab and back: a fresh view over the same list, no new request.
    showHomeTab(0);
    showHomeTab(1);
    ASSERT_TRUE(waitForRows("activityList"));
    EXPECT_EQ(publicList().activityList().size(), 20);
    const QList<RecordedRequest> asked = server.requestsTo("GET", "/content/activities");
    // One request covers the first showing, the scroll to the end and the return to the tab. This
    // has to stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query, "pageNumber=1&pageSize=20");
}

TEST_F(ActivityPagesTest, APublicCardShowsItsPublisherDeadlineAndAvatar)
{
    const QString loading = tr_(QStringLiteral("loading"));
    const QString by = tr_(QStringLiteral("published_by"));
    const QString deadline = tr_(QStringLiteral("signup_deadline"));
    const QString noDeadline = tr_(QStringLiteral("no_deadline"));
    // The publisher and the deadline are given without their translated prefixes, which are put in
    // front when the card is compared. The picture flag says whether the avatar should be visible.
    struct Case
    {
        const char* name;
        QJsonObject record;
        QString publisher;
        QString deadline;
        bool picture;
    };
    // A time of "2026-05-20T18:30:00" is expected as "2026-05-20 18:30", without its seconds. A
    // publisher object with no names reads as the unknown user, while a record with no publisher
    // object at all shows the loading text, so the two cases must stay apart.
    const QList<Case> cases{
        {"a user with a picture",
         activity(1, QJsonObject{{"userNickname", "阿明"}, {"userAvatarUri", picture(1)}}), "阿明",
         "2026-05-20 18:30", true},
        {"an organisation's picture",
         activity(2, QJsonObject{{"tenantName", "街坊服务社"}, {"tenantAvatarUri", picture(2)}}),
         "街坊服务社", "2026-05-20 18:30", true},
        {"no names", activity(3, QJsonObject{}), "未知用户", "2026-05-20 18:30", false},
        {"no publisher", activity(4), loading, "2026-05-20 18:30", false},
        {"no deadline", activity(5, QJsonObject{{"userNickname", "阿明"}}, QJsonValue::Undefined), "阿明",
         noDeadline, false},
        // The user's empty picture is the chosen one: the organisation's is not used.
        {"empty user picture",
         activity(6, QJsonObject{{"tenantName", "街坊服务社"},
                                 {"userAvatarUri", ""},
                                 {"tenantAvatarUri", picture(6)}}),
         "街坊服务社", "2026-05-20 18:30", false},
        {"a picture that is no web address",
         activity(7, QJsonObject{{"userNickname", "阿明"}, {"userAvatarUri", "file:///etc/passwd"}}), "阿明",
         "2026-05-20 18:30", false},
        {"a picture by its path, from the object store",
         activity(8, QJsonObject{{"userNickname", "阿明"}, {"userAvatarUri", "/avatars/8.png"}}), "阿明",
         "2026-05-20 18:30", true},
    };
    QJsonArray records;
    for (const Case& c : cases)
        records.append(c.record);
    // All the records go out in one reply, so each case finds its own card by its id and the ids
    // must stay distinct.
    server.on("GET", "/content/activities", envelope(records));
    showHomeTab(1);
    ASSERT_TRUE(waitForRows("activityList"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString card = "activityCard_" + QString::number(c.record.value("id").toInteger());
        scrollIntoView(findItem(page(), card));
        EXPECT_EQ(cardTexts(card, {"activityTitle", "activityPublisher", "activityDeadline"}),
                  (QStringList{c.record.value("title").toString(), by + c.publisher, deadline + c.deadline}));
        EXPECT_EQ(shownIn(card, "publisherAvatar"), c.picture);
        // The building icon stands in for the avatar, so exactly one of the two may be visible.
        // Case 6 has no avatar on view, and the icon must therefore be shown.
        EXPECT_NE(shownIn(card, "buildingIcon"), c.picture);
    }
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/8.png"));
    // The pictures load after the rows are laid out.
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/pictures/1.png"));
    // Counted after the wait above, so the request has arrived and a second one for the same
    // picture would show as 2.
    EXPECT_EQ(server.requestsTo("GET", "/pictures/1.png").size(), 1);
    // A fall back from the user's empty picture to the organisation's would have asked for this
    // one.
    EXPECT_TRUE(server.requestsTo("GET", "/pictures/6.png").isEmpty());
}

TEST_F(ActivityPagesTest, ThePublicListIsEmptyOrKeepsItsRowsWhenARefreshIsRefused)
{
    server.on("GET", "/content/activities", envelope(QJsonArray{}));
    showHomeTab(1);
    ASSERT_TRUE(waitForRows("activityList"));
    // The same item is read again after the refresh brings rows, so the test relies on the
    // placeholder being hidden then and not destroyed.
    QQuickItem* empty = findItem(item("activityList"), "emptyText");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("text").toString(), tr_(QStringLiteral("no_public_activities")));

    // Pull to refresh (F5 does the same): the rows come, the list shows.
    server.on("GET", "/content/activities", envelope(QJsonArray{activity(1), activity(2)}));
    publicList().fetchActivities();
    ASSERT_TRUE(waitForRows("activityList"));
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(publicList().activityList().size(), 2);

    // The delay holds the refresh open long enough to look at the list while it runs; an immediate
    // refusal could be over before the check.
    server.on("GET", "/content/activities", businessError(500, "服务维护中").after(200ms));
    publicList().fetchActivities();
    settle();
    EXPECT_TRUE(isShown("activityCard_1")) << "the list stays on screen during a refresh";
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
    settle();
    // The whole history is compared, so the refused refresh must give this one message and the two
    // successful loads none. The server's own text stands last, behind the prefixes added on the
    // way.
    EXPECT_EQ(snackbars(),
              (Snackbars{{"Error", "Failed to load activities: Exception: 获取活动列表失败: 服务维护中"}}));
    EXPECT_EQ(publicList().activityList().size(), 2);
    EXPECT_TRUE(isShown("activityCard_2"));
}

TEST_F(ActivityPagesTest, TheLatestFetchDecidesTheListWhateverAnswersLast)
{
    server.on("GET", "/content/activities", envelope(QJsonArray{activity(1)}));
    showHomeTab(1);
    ASSERT_TRUE(waitForRows("activityList"));

    // A slow refresh, then a quick one: the slow answer comes last and is dropped.
    int asked = 0;
    // The first request from here on gets activity 2 after 400 ms, and later ones get activity 3
    // at once. With two fetches close together, the older answer is the last to arrive.
    server.on("GET", "/content/activities", [&](const RecordedRequest&) {
        return ++asked == 1 ? envelope(QJsonArray{activity(2)}).after(400ms)
                            : envelope(QJsonArray{activity(3)});
    });
    publicList().fetchActivities();
    // Lets the first fetch reach the server before the second starts, so that the slow reply
    // belongs to the older fetch.
    spin(50ms);
    publicList().fetchActivities();
    ASSERT_TRUE(waitUntil([&] { return asked == 2; }, 3s));
    // Outlasts the 400 ms of the slow reply. A shorter pause would end before that answer arrives,
    // and the test would pass without having tried it.
    spin(700ms);
    ASSERT_EQ(publicList().activityList().size(), 1);
    EXPECT_EQ(publicList().activityList().at(0).id, 3);
}

TEST_F(ActivityPagesTest, TappingAPublicCardOpensTheDetailWithTheRecord)
{
    // The second id is beyond 2^53 and not a value a double can hold exactly, so it keeps its last
    // digits only if it stays a 64-bit integer from the JSON to the card's name.
    server.on("GET", "/content/activities", envelope(QJsonArray{activity(1), activity(1790000000000010002)}));
    showHomeTab(1);
    ASSERT_TRUE(waitForRows("activityList"));

    tapCard("activityCard_1790000000000010002");
    ASSERT_EQ(Router::instance().currentRoute(), Routes::activityDetail());
    const QVariant argument = Router::instance().currentContext()->argument;
    // From the public list the route's argument is the record itself, while my activities hand
    // over a map with the record under a key.
    ASSERT_TRUE(argument.canConvert<ActivityModel>());
    EXPECT_EQ(argument.value<ActivityModel>(), publicList().activityList().at(1));
}

TEST_F(ActivityPagesTest, MyActivitiesShowTheAttendedOnesWithTheirCoverAndStart)
{
    QJsonObject withCover = activity(1);
    withCover.insert("signUpStartTime", "2026-05-02T09:05:00");
    // The first resource is an image but is not marked as the cover; the second is marked. The
    // card must therefore ask for picture 1, although picture 9 comes first.
    withCover.insert("resources", QJsonArray{QJsonObject{{"uri", picture(9)}, {"type", "IMAGE"}},
                                             QJsonObject{{"uri", picture(1)}, {"isCoverImage", true}}});
    QJsonObject pathCover = activity(2);
    pathCover.insert("resources", QJsonArray{QJsonObject{{"uri", "covers/2.png"}, {"isCoverImage", true}}});
    const QJsonObject noCover = activity(3);
    // The delay keeps the first load running while the spinner is checked, and it applies again to
    // the refresh further down.
    server.on("GET", "/personal/activities", envelope(pageOf({withCover, pathCover, noCover})).after(200ms));

    Router::instance().push(Routes::myActivities());
    ASSERT_EQ(Router::instance().currentRoute(), Routes::myActivities());
    settle();
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("我的活动"));
    EXPECT_TRUE(isShown("firstPageSpinner"));
    ASSERT_TRUE(waitForRows("myActivityList"));
    ModelCheck check(mine().activities());

    EXPECT_EQ(cardTexts("myActivityCard_1", {"activityTitle", "activityStart"}),
              (QStringList{"活动 1", "报名开始: 2026-05-02 09:05"}));
    EXPECT_TRUE(shownIn("myActivityCard_1", "activityCover"));
    EXPECT_FALSE(shownIn("myActivityCard_1", "calendarIcon"));
    // Record 3 has no start time, and the card says N/A rather than leaving the line empty.
    EXPECT_EQ(cardTexts("myActivityCard_3", {"activityStart"}), QStringList{"报名开始: N/A"});
    EXPECT_FALSE(shownIn("myActivityCard_3", "activityCover"));
    EXPECT_TRUE(shownIn("myActivityCard_3", "calendarIcon"));
    // A cover the server names by its path comes from the object store.
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/covers/2.png"));
    // The request reaching the server does not mean that the picture is drawn yet, so the cover's
    // visibility is polled.
    EXPECT_TRUE(waitUntil([&] { return shownIn("myActivityCard_2", "activityCover"); }, 3s));
    EXPECT_FALSE(shownIn("myActivityCard_2", "calendarIcon"));
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/pictures/1.png"));
    EXPECT_EQ(server.requestsTo("GET", "/pictures/1.png").size(), 1);
    const QList<RecordedRequest> asked = server.requestsTo("GET", "/personal/activities");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query, "userRole=ATTENDEE&pageNumber=1&pageSize=20");
    EXPECT_EQ(bearerName(asked[0]), "personal");

    // A refresh puts the spinner in the list's place until it ends.
    mine().fetchMyActivities();
    settle();
    EXPECT_FALSE(isShown("myActivityList"));
    EXPECT_TRUE(isShown("refreshSpinner"));
    ASSERT_TRUE(waitForRows("myActivityList"));
    EXPECT_TRUE(isShown("myActivityList"));
    EXPECT_FALSE(isShown("refreshSpinner"));

    // A tap hands the detail {"activity": record}.
    tapCard("myActivityCard_3");
    ASSERT_EQ(Router::instance().currentRoute(), Routes::activityDetail());
    const QVariantMap argument = Router::instance().currentContext()->argument.toMap();
    ASSERT_EQ(argument.keys(), QStringList{"activity"});
    // The third record served is the one behind card 3, so index 2 of the controller's list must
    // equal what the detail received.
    EXPECT_EQ(argument.value("activity").value<ActivityModel>(), mine().activityList().at(2));
}

TEST_F(ActivityPagesTest, MyActivitiesEmptyOrRefused)
{
    struct Case
    {
        const char* name;
        Reply reply;
        Snackbars snackbars;
    };
    const QList<Case> cases{
        {"none attended", envelope(pageOf({})), {}},
        {"refused",
         businessError(401, "请先登录"),
         {{"加载失败", "无法获取我的活动列表: Exception: 获取我的活动列表失败: 请先登录"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The snackbar history outlasts a page, so without this a case would also find the
        // messages of the case before it.
        Feedback::instance().clearHistory();
        server.on("GET", "/personal/activities", c.reply);
        Router::instance().push(Routes::myActivities());
        ASSERT_TRUE(waitForRows("myActivityList"));
        EXPECT_EQ(snackbars(), c.snackbars);
        // An empty list of expected messages marks the case in which the load succeeds, and only
        // there is the placeholder's text checked.
        if (c.snackbars.isEmpty()) {
            EXPECT_TRUE(isShown("emptyText"));
            EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("您还没有参与任何活动"));
        }
        // Each case leaves the page and waits for the dashboard, so that the next push opens the
        // page anew and loads with that case's reply.
        tap("backButton");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

} // namespace
