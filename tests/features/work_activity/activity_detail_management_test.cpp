// The organiser's page of one activity against the loopback server: its
// sign-ups page by page, the two confirmations with their scope and the
// reload behind the list's spinner, the details with fees in their
// currency, an invalid argument, and the QR codes read back by a decoder.
#include "features/work_activity/activity_detail_management_controller.h"
#include "platform/qr/qr_code_item.h"
#include "route_names.h"
#include "work_activity_fixture.h"

#include "support/list_state.h"
#include "support/model_check.h"
#include "support/pictures.h"
#include "support/scoped_locale.h"
#include "support/served_object_store.h"

#define ZX_USE_UTF8
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Serves a small activity with its sessions and sign-ups, opens the organiser's page on it and
// checks both what the page asks for and what its rows show. The fixture keeps the sign-ups in an
// array from which the list's route answers, and the route that confirms them writes into that
// same array, so a reload shows what a confirmation changed. Tests adjust the array or replace a
// route before the page opens, then wait for the list to come to rest before they look at rows.
// Requests are cleared just before an action, so that a reload can be counted.
constexpr qint64 kActivity = 12;
// Ids of the served sessions: the first without a fee, the second at 50 HKD, the third with a fee
// in CNY but no amount. Routes, queries and object names further down spell these numbers out, as
// in session_7 or activities/12, so a change here has to be made there too.
constexpr qint64 kFree = 7;
constexpr qint64 kPaidA = 8;
constexpr qint64 kPaidB = 9;

class ActivityDetailManagementTest : public WorkActivityTest
{
protected:
    void SetUp() override
    {
        WorkActivityTest::SetUp();
        // A failed ASSERT in the base returns from that function only; this stops the set-up as
        // well.
        if (HasFatalFailure()) return;
        // Sign-up n (1..25) is by user 100 + n: the first two pending, the
        // rest confirmed, 3 for the free session, the others for paid ones.
        for (int n = 1; n <= 25; ++n) {
            QString status = n <= 2 ? "PENDING" : "CONFIRMED";
            // Apart from number 3, odd sign-ups go to the second paid session and even ones to the
            // first: 4 gets 8, and 23 gets 9.
            const qint64 item = n == 3 ? kFree : (n % 2 ? kPaidB : kPaidA);
            // The field signupId holds an object describing the user, not a number. The sign-up's
            // own id is the separate field above it, and the two differ by 100.
            QJsonObject signUp{{"id", n},
                               {"createTime", "2026-03-05T06:30:00.250Z"},
                               {"activityId", kActivity},
                               {"activityItemId", item},
                               {"status", status},
                               {"signupId", QJsonObject{{"userId", 100 + n}, {"userNickname", QString("用户%1").arg(n)}}}};
            signUps.append(signUp);
        }
        // Index 4 is sign-up 5. It now names no user, for the page's handling of an unknown
        // attendee and of a payment that cannot be looked up.
        signUps[4] = QJsonObject{{"id", 5}, {"activityItemId", kPaidA}, {"status", "CONFIRMED"}};
        // Sign-up 6 has neither a user nor a status, to see what a row shows for a missing one.
        signUps[5] = QJsonObject{{"id", 6}, {"activityItemId", kPaidA}};
        // The array is read at the time of each request and not copied here, so later changes by
        // setStatus or append show in the next answer.
        server.on("GET", "/personal/activities/signups", [this](const RecordedRequest& r) {
            // Refuses a query with the wrong role or activity. A mistake in the page's parameters
            // then shows as a failed list and not as a plausible one.
            if (r.queryValue("userRole") != "PUBLISHER" || r.queryValue("activityId") != "12")
                return businessError("400", "bad query");
            const int number = r.queryValue("pageNumber").value_or("1").toInt();
            const int size = r.queryValue("pageSize").value_or("20").toInt();
            QJsonArray page;
            // Pages count from 1. With 25 sign-ups and a size of 20, page 2 covers the indexes 20
            // to 24, the minimum keeping it from running to 39.
            for (int i = (number - 1) * size; i < std::min<int>(signUps.size(), number * size); ++i)
                page.append(signUps[i]);
            // The number of pages is rounded up: 25 plus 19, divided by 20, gives 2. The pause is
            // read on each request, so a test can slow down the reload alone.
            return envelope(pageOf(page, number, size, int(signUps.size()), int((signUps.size() + size - 1) / size)))
                .after(pagePause);
        });
        // A limit of 0 stands for no limit. The other two sessions leave out times, and the last
        // one its amount too, so the page has to cope with missing fields.
        server.on("GET", "/content/activities/12/items",
                  envelope(QJsonArray{
                      QJsonObject{{"id", kFree}, {"startTime", "2026-03-10T02:00:00Z"}, {"endTime", "2026-03-10T04:00:00Z"},
                                  {"locationDetail", "礼堂"}, {"participantLimit", 0}},
                      QJsonObject{{"id", kPaidA}, {"needFee", true}, {"feeAmount", 50}, {"feeCurrencyUnit", "HKD"},
                                  {"participantLimit", 30}},
                      QJsonObject{{"id", kPaidB}, {"needFee", true}, {"feeCurrencyUnit", "CNY"}}}));
        server.on("PUT", "/content/activities/12/signUps/confirm", [this](const RecordedRequest& r) {
            // Applies the confirmation to the served data, as otherwise the reload that follows
            // would bring the old status back.
            for (const QJsonValue id : r.json().toObject()["signUpIds"].toArray())
                setStatus(int(id.toInteger()), "CONFIRMED");
            return envelope();
        });
        // Only accepts the payments and leaves the sign-ups as they are. The test that needs them
        // to read as paid puts its own answer here.
        server.on("PUT", "/content/activities/12/payments/confirm", envelope());
    }
    // Takes the sign-up's id, which is its index plus one. That holds as long as the array is kept
    // in id order without gaps, so anything appended has to continue the numbering.
    void setStatus(int signUpId, const QString& status)
    {
        QJsonObject s = signUps[signUpId - 1].toObject();
        s["status"] = status;
        // at() and operator[] on a const value hand out copies in Qt's JSON classes, so the
        // changed object has to be written back to take effect.
        signUps[signUpId - 1] = s;
    }
    /// A payment of session `item`; of no named session when `item` is 0.
    static QJsonObject payment(qint64 id, qint64 item, const QString& status)
    {
        // The key is left out for session 0, since a payment that names no session is not the same
        // as one for a session numbered 0.
        QJsonObject p{{"id", id}, {"status", status}};
        if (item != 0) p.insert("activityItemId", item);
        return p;
    }
    // The route takes a whole activity as its argument and not an id. Passing a bare number is the
    // invalid case tested further down.
    static QVariant activityArgument()
    {
        ActivityModel a;
        a.id = kActivity;
        a.title = QStringLiteral("亲子手工工作坊");
        return QVariant::fromValue(a);
    }
    void openActivity(const QVariant& argument = activityArgument())
    {
        open(Routes::workActivityDetailManagement(), argument);
    }
    // The underscore keeps it apart from the inherited page(), which gives the page's item; this
    // is the controller behind it.
    ActivityDetailManagementController& page_() const
    {
        return controllerOf<ActivityDetailManagementController>();
    }
    // Waits for the list and then lets the rows be made, so that row() can find them. It reports a
    // timeout by its result, which callers have to assert.
    bool waitLoaded()
    {
        const bool done = waitUntil([&] { return !listBusy(page_().signUps()); }, 5s);
        settle();
        return done;
    }
    // Reads the page's own list, not the served array, and so only knows rows that have been
    // loaded. For any other id the question mark matches no status a test expects.
    QString statusOf(qint64 id) const
    {
        for (const ActivitySignUpModel& s : page_().signUpList())
            if (s.id == id) return s.status;
        return "?";
    }
    QQuickItem* row(int id) { return item("signUp_" + QString::number(id)); }
    // A missing item counts as not shown, like a hidden one. Where its absence would matter, tests
    // look for the item themselves.
    bool shownIn(QQuickItem* parent, const char* name) const
    {
        QQuickItem* i = findItem(parent, name);
        return i && i->isVisible();
    }
    // The server's side of the list, in id order starting with 1. The answers and setStatus both
    // rely on that order.
    QJsonArray signUps;
    /// How long a page of sign-ups takes to come.
    std::chrono::milliseconds pagePause{0};
};

TEST_F(ActivityDetailManagementTest, SignUpsPagePastTwentyAndAConfirmationFetchesThemAgainBehindTheSpinner)
{
    // Has to come before the page opens. Number 23 lies on the second page, so its confirmation
    // also shows that a reload starts over instead of fetching the row's own page.
    setStatus(23, "PENDING");
    openActivity();
    ASSERT_TRUE(waitLoaded());
    ModelCheck check(page_().signUps());

    QQuickItem* view = findItem(item("signUpList"), "listView");
    ASSERT_NE(view, nullptr);
    // Reaching the end is what makes the list ask for its next page; nothing else in the test
    // requests it.
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([&] { return page_().signUpList().size() == 25; }, 5s));
    settle();
    const QList<RecordedRequest> pages = server.requestsTo("GET", "/personal/activities/signups");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].query, "userRole=PUBLISHER&pageNumber=1&pageSize=20&activityId=12");
    EXPECT_EQ(pages[1].query, "userRole=PUBLISHER&pageNumber=2&pageSize=20&activityId=12");
    // The five new rows moved the end further down. A second scroll is needed before row 23 is
    // made and can be clicked.
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    settle();

    // Confirming row 23 asks for that one sign-up; then the whole list is
    // fetched again from its first page, its spinner in place of the rows.
    server.clearRequests();
    // Keeps the reload waiting long enough for the spinner to be seen. Set after the first load,
    // it does not slow that one down.
    pagePause = 600ms;
    QQuickItem* r23 = row(23);
    ASSERT_NE(r23, nullptr);
    ASSERT_TRUE(shownIn(r23, "confirmSignUpButton"));
    click(findItem(r23, "confirmSignUpButton"));
    ASSERT_TRUE(waitUntil([&] { return shownIn(item("signUpList"), "firstPageSpinner"); }, 3s));
    EXPECT_FALSE(shownIn(item("signUpList"), "listView"));
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(shownIn(item("signUpList"), "listView"));
    EXPECT_FALSE(shownIn(item("signUpList"), "firstPageSpinner"));
    // The body names the one sign-up clicked, although 1 and 2 are pending as well.
    EXPECT_EQ(bodiesTo("PUT", "/content/activities/12/signUps/confirm"),
              (QList<QJsonObject>{QJsonObject{{"signUpIds", QJsonArray{23}}}}));
    const QList<RecordedRequest> reloads = server.requestsTo("GET", "/personal/activities/signups");
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads[0].queryValue("pageNumber"), "1");
    EXPECT_TRUE(server.requestsTo("GET", "/content/activities/12/items").isEmpty()) << "the sessions stay";
    // Back to one page of 20: the rows that had been fetched by scrolling are dropped, and number
    // 23 is out of the list until the end is reached again.
    EXPECT_EQ(page_().signUpList().size(), 20);
    EXPECT_TRUE(snackbars().contains("成功|该用户报名已确认"));
    EXPECT_FALSE(page_().isRunning(23));

    // Its page again at the end, with the row confirmed.
    pagePause = 0ms;
    // Looks the view up again instead of using the earlier pointer, since the spinner has stood in
    // its place meanwhile.
    QMetaObject::invokeMethod(findItem(item("signUpList"), "listView"), "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([&] { return page_().signUpList().size() == 25; }, 5s));
    EXPECT_EQ(statusOf(23), "CONFIRMED");
}

TEST_F(ActivityDetailManagementTest, ASignUpPageThatFailedIsAskedForAgainAtTheNextScrollToTheEnd)
{
    // The second page fails once, then comes.
    int secondPages = 0;
    // Replaces the fixture's answer with one that counts requests for the second page. The count
    // is raised only for that page, so the first load leaves it at 0.
    server.on("GET", "/personal/activities/signups", [this, &secondPages](const RecordedRequest& r) {
        const int number = r.queryValue("pageNumber").value_or("1").toInt();
        // The order of the two conditions matters: the counter moves only when page 2 is asked
        // for. The first time it becomes 1 and fails, the second time 2 and the rows come.
        if (number == 2 && ++secondPages == 1) return businessError("500", "服务繁忙");
        QJsonArray page;
        for (int i = (number - 1) * 20; i < std::min<int>(signUps.size(), number * 20); ++i)
            page.append(signUps[i]);
        return envelope(pageOf(page, number, 20, int(signUps.size()), 2));
    });
    openActivity();
    ASSERT_TRUE(waitLoaded());
    QQuickItem* view = findItem(item("signUpList"), "listView");
    ASSERT_NE(view, nullptr);
    // As a drag would: the rows' heights are known once they are made, so
    // the end is where the view stops.
    const auto scrollTo = [&](bool end) {
        // Settling after the jump lets a request that it caused get under way, so the counter can
        // be trusted afterwards.
        QMetaObject::invokeMethod(view, end ? "positionViewAtEnd" : "positionViewAtBeginning");
        settle();
    };

    scrollTo(true);
    // The counter rises when the server gets the request, before the page has seen the failure.
    // Waiting for loadingMore to end as well makes sure that the failure has been dealt with.
    ASSERT_TRUE(waitUntil([&] { return secondPages == 1 && !page_().signUps()->loadingMore(); }, 3s));
    settle();
    // A failed page costs none of the rows already there.
    EXPECT_EQ(page_().signUpList().size(), 20);

    // Back up and down to the end again: the same page, and its rows.
    scrollTo(false);
    EXPECT_EQ(secondPages, 1) << "a scroll away from the end asks nothing";
    scrollTo(true);
    ASSERT_TRUE(waitUntil([&] { return page_().signUpList().size() == 25; }, 3s));
    EXPECT_EQ(secondPages, 2);
    // The failure must not have moved the page number on, or sign-ups 21 to 25 would be skipped.
    EXPECT_EQ(server.requestsTo("GET", "/personal/activities/signups").last().queryValue("pageNumber"), "2");
    scrollTo(true);
    // A row's item is there once the view has come near it, hence the last scroll before asking
    // for number 25.
    EXPECT_NE(row(25), nullptr);
}

TEST_F(ActivityDetailManagementTest, AConfirmationTakesEveryUnpaidPaymentOfTheAttendeeForTheActivity)
{
    // User 104 signed up for session A (sign-up 4) and session B (sign-up
    // 26); each session has its payment, and one names no session.
    signUps.append(QJsonObject{{"id", 26},
                               {"activityItemId", kPaidB},
                               {"status", "CONFIRMED"},
                               {"signupId", QJsonObject{{"userId", 104}, {"userNickname", "用户4"}}}});
    // One payment for either session and one without any. A lookup narrowed to the clicked row's
    // session would find 41 alone.
    const QJsonArray payments{payment(41, kPaidA, "UNPAID"), payment(42, kPaidB, "UNPAID"),
                              payment(43, 0, "UNPAID")};
    server.on("GET", "/personal/tenant/activities/payments", [&](const RecordedRequest& r) {
        QJsonArray out;
        const QString status = r.queryValue("status").value_or("");
        // Another user or activity gets an empty page and no error, as if there were no payments;
        // the ids in the confirmation then show whether the page asked rightly.
        if (r.queryValue("attendeeUserId") == "104" && r.queryValue("activityId") == "12")
            for (const QJsonValue p : payments)
                if (status.isEmpty() || p["status"].toString() == status) out.append(p);
        return envelope(pageOf(out));
    });
    // As the server does: a sign-up with nothing left to pay reads as paid.
    server.on("PUT", "/content/activities/12/payments/confirm", [&](const RecordedRequest&) {
        setStatus(4, "PAID");
        setStatus(26, "PAID");
        return envelope();
    });
    openActivity();
    ASSERT_TRUE(waitLoaded());
    // Drops the first load, so that the one list request counted below is the reload.
    server.clearRequests();
    ASSERT_TRUE(shownIn(row(4), "confirmPaymentButton"));
    click(findItem(row(4), "confirmPaymentButton"));
    // Two waits in a row: the first for the row's own work, which consists of the lookup and the
    // confirmation, the second for the list that is fetched again.
    ASSERT_TRUE(waitUntil([&] { return !page_().isRunning(4); }, 5s));
    ASSERT_TRUE(waitLoaded());

    const QList<RecordedRequest> asked = server.requestsTo("GET", "/personal/tenant/activities/payments");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].queryValue("status"), "UNPAID");
    EXPECT_FALSE(asked[0].queryValue("activityItemId").has_value()) << "not by session";
    // Three payments go out in one request, although the click was on the row of session 8 only.
    // 42 belongs to the user's other sign-up and 43 to no session.
    EXPECT_EQ(bodiesTo("PUT", "/content/activities/12/payments/confirm"),
              (QList<QJsonObject>{QJsonObject{{"paymentIds", QJsonArray{41, 42, 43}}}}));
    EXPECT_EQ(snackbars(), QStringList{"成功|该用户支付已确认"});
    // The list came again from its first page and shows the row paid.
    const QList<RecordedRequest> reloads = server.requestsTo("GET", "/personal/activities/signups");
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads[0].queryValue("pageNumber"), "1");
    EXPECT_EQ(statusOf(4), "PAID");
    EXPECT_EQ(findItem(row(4), "statusText")->property("text").toString(), tr_("status_paid"));
}

TEST_F(ActivityDetailManagementTest, PaymentOutcomesWhenNothingIsOwed)
{
    // A sign-up, the payments its attendee has, and the message and row status expected once the
    // confirmation has run.
    struct Case
    {
        const char* name;
        int signUp;
        QJsonArray all; // the attendee's payments of the activity, none unpaid
        QString snackbar;
        // The status the row shows afterwards. Number 4 starts as CONFIRMED, so PAID means that
        // the page changed the row and CONFIRMED that it left it alone.
        QString status;
    };
    const QList<Case> cases{
        {"paid for this session", 4, {payment(41, kPaidA, "PAID")}, "提示|该用户已支付，无需重复确认", "PAID"},
        {"paid, naming no session", 4, {payment(41, 0, "PAID")}, "提示|该用户已支付，无需重复确认", "PAID"},
        {"paid for another session of the activity", 4, {payment(42, kPaidB, "PAID")},
         "提示|该用户已支付，无需重复确认", "PAID"},
        {"none paid", 4, {payment(41, kPaidA, "REFUNDED")}, "提示|没有找到该用户的任何支付项目", "CONFIRMED"},
        {"no payments", 4, {}, "提示|没有找到该用户的任何支付项目", "CONFIRMED"},
        {"no user id", 5, {}, "错误|用户ID为空，无法查询支付状态", "CONFIRMED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/personal/tenant/activities/payments", [&c](const RecordedRequest& r) {
            QJsonArray out;
            // A query for unpaid payments finds nothing in any of the cases; any other query gets
            // the full list. The page therefore has to look at each status itself, or it would
            // take the REFUNDED payment for a paid one.
            for (const QJsonValue p : c.all)
                if (r.queryValue("status") != "UNPAID" || p["status"] == "UNPAID") out.append(p);
            return envelope(pageOf(out));
        });
        openActivity();
        ASSERT_TRUE(waitLoaded());
        server.clearRequests();
        Feedback::instance().clearHistory();
        // Runs the task to its end before going on, so the results can be read at once without
        // waiting for a button or a row.
        awaitTask(page_().confirmPaymentNow(c.signUp));
        EXPECT_EQ(snackbars(), QStringList{c.snackbar});
        // The served sign-ups are not touched in this test. PAID can only have been set by the
        // page itself, which fits with the list not being fetched again.
        EXPECT_EQ(statusOf(c.signUp), c.status);
        EXPECT_TRUE(server.requestsTo("PUT", "/content/activities/12/payments/confirm").isEmpty());
        EXPECT_TRUE(server.requestsTo("GET", "/personal/activities/signups").isEmpty()) << "the row alone changes";
        if (c.signUp == 5) {
            // Without a user there is nothing to look up, so the page stops before its first
            // request.
            EXPECT_TRUE(server.requestsTo("GET", "/personal/tenant/activities/payments").isEmpty());
        }
        EXPECT_FALSE(page_().isRunning(c.signUp));
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

TEST_F(ActivityDetailManagementTest, ARowOffersNoDecisionWhileItsRequestRunsAndOthersStayUsable)
{
    server.on("PUT", "/content/activities/12/signUps/confirm", [](const RecordedRequest&) {
        Reply never;
        // An answer that never comes keeps the first row's request running for the rest of the
        // test.
        never.mode = Reply::Mode::Never;
        return never;
    });
    openActivity();
    ASSERT_TRUE(waitLoaded());
    click(findItem(row(1), "confirmSignUpButton"));
    // Holds right after the click, before the server has seen anything; the row is marked before
    // its request goes out.
    EXPECT_TRUE(page_().isRunning(1));
    EXPECT_TRUE(shownIn(row(1), "rowSpinner"));
    EXPECT_FALSE(shownIn(row(1), "confirmSignUpButton"));
    // Calls the action directly, as the button is hidden by now. The mark on the row has to turn
    // away the second attempt, not just the missing button.
    page_().confirmSignUp("1");
    settle();
    // The first request reaches the server only later.
    EXPECT_TRUE(server.waitForRequestsTo("PUT", "/content/activities/12/signUps/confirm"));
    // Waiting for the first request before counting matters: counted too early, a second one might
    // still be on its way.
    EXPECT_EQ(server.requestsTo("PUT", "/content/activities/12/signUps/confirm").size(), 1) << "not twice";
    EXPECT_TRUE(shownIn(row(2), "confirmSignUpButton"));
    EXPECT_FALSE(listBusy(page_().signUps())) << "the other rows stay on screen";

    // A failure gives the row its button back.
    server.on("PUT", "/content/activities/12/signUps/confirm", businessError("500", "名额已满"));
    // Row 2 gets its answer while row 1 is still waiting, so the state of a running request is
    // kept per row and not for the whole page.
    awaitTask(page_().confirmSignUpNow(2));
    EXPECT_TRUE(snackbars().contains("操作失败|Exception: 确认报名失败: 名额已满"));
    EXPECT_FALSE(page_().isRunning(2));
    EXPECT_TRUE(shownIn(row(2), "confirmSignUpButton"));
}

TEST_F(ActivityDetailManagementTest, RowsShowTheirStatusAndTheDetailsShowFeesInTheirCurrency)
{
    // Set before the page opens. Together with the fixture's rows this covers statuses that have a
    // translated text, one that has none and a missing one.
    setStatus(7, "PAID");
    setStatus(8, "REJECTED");
    openActivity();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(findItem(row(3), "statusText")->property("text").toString(), tr_("status_confirmed"));
    EXPECT_TRUE(shownIn(row(4), "confirmPaymentButton"));
    // A missing status is shown as UNKNOWN. One without a translation, like REJECTED two lines
    // down, appears as the server sent it.
    EXPECT_EQ(findItem(row(6), "statusText")->property("text").toString(), "UNKNOWN");
    EXPECT_EQ(findItem(row(7), "statusText")->property("text").toString(), tr_("status_paid"));
    EXPECT_EQ(findItem(row(8), "statusText")->property("text").toString(), "REJECTED");
    EXPECT_EQ(findItem(row(5), "attendeeName")->property("text").toString(), tr_("unknown_user"));
    const QString time = QDateTime::fromString("2026-03-05T06:30:00.250Z", Qt::ISODateWithMs)
                             .toLocalTime()
                             .toString("yyyy-MM-dd HH:mm:ss.zzz");
    // The time comes in UTC and is shown in local time with its milliseconds, so the expected text
    // is converted the same way and holds in any time zone.
    EXPECT_EQ(findItem(row(1), "signUpTime")->property("text").toString(), tr_("signup_time_label") + time);

    tap("detailsTab");
    const QVariantList sessions = page_().sessionsView();
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].toMap()["limitText"], tr_("unlimited_suffix"));
    // The controller leaves the fee empty for a free session; the word for free is put in by the
    // row, as the last check shows.
    EXPECT_EQ(sessions[0].toMap()["fee"], "");
    EXPECT_EQ(sessions[1].toMap()["fee"], "HK$50.00");
    EXPECT_EQ(sessions[1].toMap()["limitText"], "30" + tr_("person_suffix"));
    // A fee without an amount reads as zero in its own currency. It is not shown as free, since
    // needFee decides that.
    EXPECT_EQ(sessions[2].toMap()["fee"], "¥0.00");
    EXPECT_EQ(findItem(findItem(item("session_8"), "feeRow"), "rowValue")->property("text").toString(), "HK$50.00");
    EXPECT_EQ(findItem(findItem(item("session_7"), "feeRow"), "rowValue")->property("text").toString(),
              tr_("free_label"));
}

/// With the object store under this test's server, so that a picture named
/// by its path loads.
class AttendeeAvatarTest : public ActivityDetailManagementTest
{
protected:
    void SetUp() override
    {
        // Registered ahead of the base's set-up, so the store's address is already served when the
        // rest of the fixture comes up and the first page asks for it.
        serveObjectStore(server, chatSocketUrl);
        server.on("GET", "/pictures/*", pngReply());
        ActivityDetailManagementTest::SetUp();
    }
};

TEST_F(AttendeeAvatarTest, AnAttendeesAvatarPathShowsFromTheObjectStore)
{
    // The avatar sits two objects deep. Both are copies, so the user goes back into the sign-up
    // and the sign-up into the array; leaving out either step would lose the change.
    const auto withAvatar = [this](int id, const QString& avatar) {
        QJsonObject s = signUps[id - 1].toObject();
        QJsonObject user = s["signupId"].toObject();
        user["userAvatarUri"] = avatar;
        s["signupId"] = user;
        signUps[id - 1] = s;
    };
    // Three kinds of address: a bare path, which belongs to the object store, a full address,
    // which is used as it stands, and a local file, which must not be loaded.
    withAvatar(1, "/avatars/101.png");
    withAvatar(2, server.baseUrl() + "/pictures/102.png");
    withAvatar(3, "file:///etc/passwd");
    openActivity();
    ASSERT_TRUE(waitLoaded());
    const QString store = server.baseUrl() + "/store";
    const std::pair<int, QString> shown[] = {
        {1, store + "/avatars/101.png"},
        {2, server.baseUrl() + "/pictures/102.png"},
        {3, ""},
    };
    for (const auto& [id, address] : shown) {
        SCOPED_TRACE(id);
        QQuickItem* avatar = findItem(row(id), "attendeeAvatar");
        ASSERT_NE(avatar, nullptr);
        // For the third row the source has to be empty, so a sign-up cannot make the page open a
        // file on the device.
        EXPECT_EQ(avatar->property("source").toUrl(), QUrl(address));
    }
    // The source alone only shows the address that was built; this shows that the picture was
    // really asked for there.
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/101.png"));
}

TEST_F(ActivityDetailManagementTest, AnInvalidArgumentEndsTheSpinnerWithTheError)
{
    // A number is not an activity, so the page has nothing to load. It must end in an error
    // instead of waiting for a list that will not come.
    openActivity(QVariant(42));
    settle();
    EXPECT_FALSE(listBusy(page_().signUps()));
    EXPECT_FALSE(shownIn(item("signUpList"), "firstPageSpinner"));
    EXPECT_TRUE(isShown("signUpsError"));
    EXPECT_EQ(textOf("signUpsError"), "无法加载活动信息");
    EXPECT_EQ(snackbars(), QStringList{"错误|无法加载活动信息"});
    EXPECT_TRUE(server.requestsTo("GET", "/personal/activities/signups").isEmpty());
    tap("detailsTab");
    // The details have a failure display of their own, because they are filled by another request
    // than the sign-ups and would otherwise stay empty.
    EXPECT_TRUE(isShown("detailsFailed"));
}

TEST_F(ActivityDetailManagementTest, ASessionsCheckInCodeComesBeforeItsWriteOffCodeByTabAndOnTheCard)
{
    // The language decides how long the buttons' texts are and the width how much room they have;
    // together they decide whether the buttons share a row.
    struct Case
    {
        const char* locale;
        int width;
    };
    // In English on a phone the two buttons stand one above the other.
    for (const Case c : {Case{"zh_HK", 420}, Case{"en_US", 420}, Case{"en_US", 1920}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.width));
        const QStringList parts = QString::fromLatin1(c.locale).split(u'_');
        // Made anew in each pass and gone at its end, so a pass does not inherit the language of
        // the one before. It is set before the page opens, which then builds its texts in it.
        const ScopedLocale locale(AppLocale(parts[0], parts[1]));
        app->window()->resize(c.width, 820);
        openActivity();
        ASSERT_TRUE(waitLoaded());
        tap("detailsTab");
        ASSERT_TRUE(waitForFrame());
        QQuickItem* card = item("session_8");
        ASSERT_NE(card, nullptr);
        QQuickItem* checkIn = findItem(card, "checkInQrButton");
        QQuickItem* writeOff = findItem(card, "writeOffQrButton");
        ASSERT_TRUE(checkIn && writeOff);
        const QRectF first = checkIn->mapRectToScene(checkIn->boundingRect());
        const QRectF second = writeOff->mapRectToScene(writeOff->boundingRect());
        // Accepts two layouts: check-in wholly above write-off, or both at the same height with
        // check-in to the left. Half a pixel is allowed for rounding.
        EXPECT_TRUE(first.bottom() <= second.top() + 0.5 ||
                    (std::abs(first.top() - second.top()) < 0.5 && first.right() <= second.left() + 0.5))
            << "check-in first in reading order: " << first.x() << "," << first.y() << " / " << second.x() << ","
            << second.y();
        // Long texts must not push either button over the card's right edge.
        EXPECT_LE(std::max(first.right(), second.right()), card->mapRectToScene(card->boundingRect()).right());

        // Tab goes from the card's last row to check-in, then to write-off.
        checkIn->forceActiveFocus(Qt::TabFocusReason);
        // Steps back out of check-in first, so that the Tab below has to arrive there from the
        // item before it. Focusing the button alone would say nothing about the order.
        QTest::keyClick(app->window(), Qt::Key_Backtab);
        settle();
        const QString before = focusedName();
        QTest::keyClick(app->window(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(app->window()->activeFocusItem(), checkIn) << "from " << before.toStdString();
        QTest::keyClick(app->window(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(app->window()->activeFocusItem(), writeOff) << focusedName().toStdString();
        // Closes the page, so the next pass opens a new one in its own language and width.
        Router::instance().back();
        settle();
    }
}

TEST_F(ActivityDetailManagementTest, TheQrDialogShowsTheSessionsCodesThatAReaderDecodes)
{
    openActivity();
    ASSERT_TRUE(waitLoaded());
    tap("detailsTab");
    // What tells the two codes apart: the button, the encoded text, the instruction and the icon.
    // The text is a prefix, the activity's id, a colon and the session's id, so session 7 of
    // activity 12 gives checkin_12:7.
    struct Case
    {
        const char* button;
        QString text;
        QString instruction;
        QString icon;
    };
    for (const Case& c : {Case{"checkInQrButton", "checkin_12:7", "向用户出示此码用于签到", "camera_front"},
                          Case{"writeOffQrButton", "writeoff_12:7", "向用户出示此码用于核销", "qr_code"}}) {
        SCOPED_TRACE(c.button);
        QQuickItem* icon = findItem(findItem(item("session_7"), c.button), "buttonIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("name").toString(), c.icon);
        click(findItem(item("session_7"), c.button));
        // The dialog's text is set within the click. Stopping here on a wrong one keeps the
        // decoding below from failing for a reason that is harder to see.
        ASSERT_EQ(page_().qrDialog().value("text").toString(), c.text);
        QQuickItem* code = shownItem("qrCode");
        ASSERT_NE(code, nullptr);
        spin(400ms); // the opening transition
        EXPECT_EQ(code->width(), 200);
        EXPECT_EQ(shownItem("qrInstruction")->property("text").toString(), c.instruction);
        EXPECT_EQ(shownItem("qrSessionId")->property("text").toString(), "场次ID: 7");

        // What the item draws, read back.
        QImage image(200, 200, QImage::Format_Grayscale8);
        // Grey is neither of the code's two colours, so the light parts and the margin have to be
        // painted by the item and cannot come from the background.
        image.fill(Qt::gray);
        QPainter painter(&image);
        // Paints into the image directly, without the window. The result does not depend on the
        // scene's renderer, the popup's opacity or the screen's scaling.
        static_cast<QrCodeItem*>(code)->paint(&painter);
        // The painter has to let go of the image before its bytes are read.
        painter.end();
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        // The view only points at the image's bytes, so the image must live until the reading is
        // done. The length of a line is passed along because QImage pads its lines to a multiple
        // of four bytes, and Lum matches the image's one grey byte per pixel.
        const ZXing::Result result = ZXing::ReadBarcode(
            ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                             int(image.bytesPerLine())),
            hints);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(QString::fromStdString(result.text()), c.text);

        click(shownItem("qrClose"));
        // The second pass looks for qrCode and qrClose by the same names, so the first dialog has
        // to be gone before the next button is clicked.
        waitForPopupsToClose();
        spin(400ms); // the closing transition
        EXPECT_FALSE(page_().qrDialog().value("shown").toBool());
    }
}

} // namespace
