// The organiser's activity list against the loopback server: the
// organisation's activities page by page past 20, the cards, a personal
// account, the account watch and a failed reload.
#include "features/work_activity/activity_management_controller.h"
#include "route_names.h"
#include "work_activity_fixture.h"

#include "support/list_state.h"
#include "support/model_check.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the organiser's activity page through the app window against canned HTTP answers, then
// checks the controller's list, the cards on screen and the requests the server recorded. The
// tests register the activities answer before they open the route, because opening it may start
// the first fetch at once. They then wait for loading to end before they read anything. Sign-in
// and the switch to organisation 34 are done by the base fixture, which also empties the request
// log.
class ActivityManagementTest : public WorkActivityTest
{
protected:
    /// `count` activities of organisation 34, paged as asked; the third has no sign-up end.
    void serveActivities(int count)
    {
        // The handler outlives this call, so it captures the count by value. A request without a
        // tenantId fails the comparison just as a wrong one does and gets the business error.
        server.on("GET", "/content/activities", [count](const RecordedRequest& r) {
            if (r.queryValue("tenantId") != "34") return businessError("403", "wrong organisation");
            const int number = r.queryValue("pageNumber").value_or("1").toInt();
            const int size = r.queryValue("pageSize").value_or("20").toInt();
            QJsonArray out;
            // Ids start at 1. With 25 activities and size 20, page 1 gives 1 to 20, page 2 runs
            // from 21 to min(25, 40) = 25, and page 3 would start at 41 and be an empty array.
            for (int i = (number - 1) * size + 1; i <= std::min(count, number * size); ++i) {
                QJsonObject a{{"id", i},
                              {"title", QStringLiteral("活动 %1").arg(i)},
                              {"createTime", "2026-03-05T02:00:00Z"}};
                // The key is left out altogether, not sent as null, which is the case behind the
                // "N/A" deadline.
                if (i != 3) a.insert("signUpEndTime", "2026-03-20T10:00:00Z");
                out.append(a);
            }
            return envelope(out);
        });
    }
    ActivityManagementController& list() const { return controllerOf<ActivityManagementController>(); }
    bool waitLoaded()
    {
        // Loading a further page has its own flag, so both are checked; otherwise a wait after
        // scrolling could end while page two is still on its way. The result is returned for the
        // test to assert on, since an assertion here would not stop the test.
        const bool done = waitUntil(
            [&] { return !listBusy(list().activities()) && !list().activities()->loadingMore(); }, 5s);
        settle();
        return done;
    }
    void scrollToEnd()
    {
        QQuickItem* view = findItem(item("managedActivityList"), "listView");
        ASSERT_NE(view, nullptr);
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        settle();
    }
};

TEST_F(ActivityManagementTest, ListsTheOrganisationsActivitiesPagePastTwentyWithTheirCards)
{
    serveActivities(25);
    open(Routes::workActivityManagement());
    ASSERT_TRUE(waitLoaded());
    // Created once page one is in and alive to the end of the test, so the model is under check
    // while page two is appended.
    ModelCheck check(list().activities());

    // The expected day is converted to local time, because 10:00 UTC on the 20th is already the
    // 21st at UTC+14.
    const QString local = QDateTime::fromString("2026-03-20T10:00:00Z", Qt::ISODate).toLocalTime().toString("yyyy-MM-dd");
    QQuickItem* card = item("managedActivity_1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(findItem(card, "activityTitle")->property("text").toString(), "活动 1");
    EXPECT_EQ(findItem(card, "deadlineLine")->property("text").toString(), tr_("deadline_label") + local);
    // 02:00 UTC on 5 March is still 4 March at UTC-3, so the prefix stops before the last digit of
    // the day.
    EXPECT_TRUE(findItem(card, "publishedLine")->property("text").toString().startsWith(tr_("published_at_label") + "2026-03-0"));
    EXPECT_EQ(findItem(item("managedActivity_3"), "deadlineLine")->property("text").toString(),
              tr_("deadline_label") + "N/A");

    // Near the end the next page comes, so activity 25 can be managed too.
    scrollToEnd();
    // The size is waited for first: right after the scroll the loading flags may not be up yet,
    // and waitLoaded could return with 20 rows.
    ASSERT_TRUE(waitUntil([&] { return list().activityList().size() == 25; }, 5s));
    ASSERT_TRUE(waitLoaded());
    // A second scroll and 200 ms give a third request the chance to appear. Page two brought 5 of
    // 20 rows, so none may follow.
    scrollToEnd();
    spin(200ms);
    const QList<RecordedRequest> asked = server.requestsTo("GET", "/content/activities");
    ASSERT_EQ(asked.size(), 2) << "a short page is the last";
    EXPECT_EQ(asked[0].query, "pageNumber=1&pageSize=20&tenantId=34");
    EXPECT_EQ(asked[1].query, "pageNumber=2&pageSize=20&tenantId=34");

    // A card opens the activity's management with its record.
    QQuickItem* last = item("managedActivity_25");
    ASSERT_NE(last, nullptr);
    click(findItem(last, "manageButton"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::workActivityDetailManagement(); }, 3s));
}

TEST_F(ActivityManagementTest, APersonalAccountShowsNoActivitiesAndAsksNothing)
{
    serveActivities(5);
    std::optional<Account> personal;
    for (const Account& a : session().accounts()) {
        if (a.type == "personal") personal = a;
    }
    ASSERT_TRUE(personal.has_value());
    server.on("POST", "/switchId", envelope(QJsonObject{{"token", userToken("personal")}}));
    ASSERT_TRUE(awaitTask(session().switchAccount(*personal)));
    // The switch itself leads to the dashboard. Opening the page before that has happened could
    // let the late navigation take its place.
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    server.clearRequests();

    open(Routes::workActivityManagement());
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(list().activityList().isEmpty());
    EXPECT_TRUE(server.requestsTo("GET", "/content/activities").isEmpty());
    EXPECT_TRUE(isShown("emptyText"));
}

TEST_F(ActivityManagementTest, AFailedReloadKeepsTheCardsAndSaysWhy)
{
    serveActivities(2);
    open(Routes::workActivityManagement());
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(list().activityList().size(), 2);

    server.on("GET", "/content/activities", businessError("500", "服务繁忙"));
    list().fetchActivities();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(list().activityList().size(), 2);
    // Comparing the whole list also proves that the failure was reported once and that the
    // successful first load reported nothing.
    EXPECT_EQ(snackbars(), QStringList{"加载失败|无法获取活动列表: Exception: 获取活动列表失败: 服务繁忙"});

    // An account change fetches again once the account has stood still for 300 ms.
    serveActivities(3);
    server.clearRequests();
    emit session().currentAccountChanged();
    // The second signal at 200 ms restarts the wait, so nothing has been asked at 400 ms although
    // the first signal is more than 300 ms old. The fetch falls due at 500 ms, and the last step
    // reaches 550 ms.
    clock->advance(std::chrono::milliseconds(200));
    emit session().currentAccountChanged();
    clock->advance(std::chrono::milliseconds(200));
    settle();
    EXPECT_TRUE(server.requestsTo("GET", "/content/activities").isEmpty());
    clock->advance(std::chrono::milliseconds(150));
    ASSERT_TRUE(waitUntil([&] { return list().activityList().size() == 3; }, 3s));
    EXPECT_EQ(server.requestsTo("GET", "/content/activities").size(), 1);
}

} // namespace
