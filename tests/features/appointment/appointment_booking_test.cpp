// Booking against the loopback server: the organisation's staff, one
// person's slots on the manual clock, and the booking itself with its
// confirmation, its single request and its refusal.
#include "appointment_fixture.h"

#include "features/appointment/appointment_personnel_controller.h"
#include "support/list_state.h"
#include "features/appointment/appointment_texts.h"
#include "features/appointment/schedule_selection_controller.h"
#include "support/served_object_store.h"

#include <QElapsedTimer>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// The default locale is set to US English first, so a weekday taken from the locale would not
// match the Chinese text. The seven days from Sunday 2030-03-10 cover each weekday once, which
// catches a table that starts on the wrong day.
TEST(AppointmentTextsTest, DatesCarryTheChineseWeekdayWhateverTheLanguage)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList expected{u"2030-03-10 (周日)"_s, u"2030-03-11 (周一)"_s, u"2030-03-12 (周二)"_s,
                               u"2030-03-13 (周三)"_s, u"2030-03-14 (周四)"_s, u"2030-03-15 (周五)"_s,
                               u"2030-03-16 (周六)"_s};
    for (int i = 0; i < 7; ++i) {
        // One minute before midnight, so a shift of the time to a later zone would move the date
        // to the next day and fail the comparison.
        const QDateTime day(QDate(2030, 3, 10).addDays(i), QTime(23, 59));
        EXPECT_EQ(appointment_texts::dateWithWeekday(day), expected[i]);
    }
    // The default locale is shared by the whole process, so it must be put back for later tests.
    // The checks above are EXPECT and not ASSERT, so a mismatch does not return early and skip
    // this line.
    QLocale::setDefault(before);
}

// Builds one entry of the staff reply. Leaving out the avatar omits its key altogether, while an
// empty string is still written, so callers can test a missing address apart from an empty one.
QJsonObject person(qint64 userId, const QString& nickname, const QJsonValue& avatar = QJsonValue::Undefined)
{
    QJsonObject user{{"tenantId", 34}, {"userId", userId}, {"userNickname", nickname}};
    if (!avatar.isUndefined()) user.insert("userAvatarUri", avatar);
    return {{"tenantUser", user}, {"position", "社工"}};
}

class AppointmentBookingTest : public AppointmentTest
{
protected:
    AppointmentPersonnelController& personnel() const { return controllerOf<AppointmentPersonnelController>(); }
    ScheduleSelectionController& selection() const { return controllerOf<ScheduleSelectionController>(); }

    // The argument is a qint64 on purpose: the page refuses the same id given as text. Register
    // the staff reply before calling this, as opening the page starts the load.
    void openPersonnel(const QVariant& argument = qint64(34))
    {
        open(Routes::appointmentPersonnel(), argument);
        // An ASSERT in a helper leaves only the helper. The calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(waitUntil([&] { return !listBusy(personnel().personnel()); }, 3s));
        settle();
    }
    /// The personnel page, then the slots of user 11.
    void openSlotsOf11(const QJsonArray& slotList)
    {
        // Both replies are in place before the first page opens, because each page asks for its
        // list without further prompting.
        server.on("GET", "/appointments/personnel", envelope(QJsonObject{{"content", QJsonArray{person(11, "王美玲")}}}));
        server.on("GET", "/appointments/schedules", envelope(QJsonObject{{"content", slotList}}));
        openPersonnel();
        tap("personnel_11");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::scheduleSelection(); }, 3s));
        // The page is tested first, so the controller is not asked for while there is no page. The
        // wait also needs a first row: an empty slot list would time out here, so tests with no
        // slots walk the steps themselves.
        ASSERT_TRUE(waitUntil([&] { return page() && !listBusy(selection().schedules()) && item("schedule_0"); }, 3s));
        settle();
    }
    // Names such as "bookButton" recur in each row, so the search starts at the row's own item.
    // The row is the position after sorting, not the slot's id.
    QQuickItem* inRow(int row, const QString& name) const
    {
        return findItem(item(u"schedule_%1"_s.arg(row)), name);
    }
    // Gives the ids in the order the controller holds them, which is how the tests check sorting.
    // A slot without an id reads as 0.
    QList<qint64> slotIds() const
    {
        QList<qint64> ids;
        for (const Schedule& s : selection().scheduleList())
            ids << s.id.value_or(0);
        return ids;
    }
};

/// With the object store under this test's server, so that a picture named
/// by its path loads.
class BookablePictureTest : public AppointmentBookingTest
{
protected:
    void SetUp() override
    {
        // The store goes in before the base set-up, so whatever that starts already finds it.
        serveObjectStore(server, chatSocketUrl);
        AppointmentBookingTest::SetUp();
    }
};

TEST_F(BookablePictureTest, APersonsAvatarPathShowsFromTheObjectStoreInTheListAndOverTheSlots)
{
    server.on("GET", "/appointments/personnel",
              envelope(QJsonObject{{"content", QJsonArray{person(11, "王美玲", "/avatars/11.png")}}}));
    server.on("GET", "/appointments/schedules", envelope(QJsonObject{{"content", QJsonArray{}}}));
    openPersonnel();
    // The reply holds only the path "/avatars/11.png"; the page is expected to turn it into the
    // server's base address, then "/store", then that path.
    const QString address = server.baseUrl() + "/store/avatars/11.png";
    QQuickItem* picture = findItem(item("personnel_11"), "personPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->property("source").toUrl(), QUrl(address));
    // The source property shows only which address was set. The recorded request shows that the
    // picture was really fetched.
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/11.png"));

    tap("personnel_11");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::scheduleSelection(); }, 3s));
    // The slots page is handed the full address too, not the bare path from the reply.
    EXPECT_EQ(selection().personnelAvatar(), address);
}

// The ids come as 12 and then 11, so a list sorted by id would swap them and fail.
TEST_F(AppointmentBookingTest, TheStaffAreListedInTheServersOrderAndARowOpensThatPersonsSlots)
{
    server.on("GET", "/appointments/personnel",
              envelope(QJsonObject{{"content", QJsonArray{person(12, "陈大文", ""), person(11, "王美玲")}}}));
    server.on("GET", "/appointments/schedules", envelope(QJsonObject{{"content", QJsonArray{}}}));
    openPersonnel();
    // The size is asserted before the first element is read; going on with an empty list would
    // index out of range.
    ASSERT_EQ(server.requestsTo("GET", "/appointments/personnel").size(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/appointments/personnel")[0].queryValue("tenantId"), u"34"_s);
    ASSERT_EQ(personnel().personnelList().size(), 2);
    EXPECT_EQ(personnel().personnelList()[0].userNickname, u"陈大文"_s);
    // Neither an empty nor a missing address shows a picture.
    for (const char* row : {"personnel_12", "personnel_11"}) {
        QQuickItem* icon = findItem(item(row), "personIcon");
        ASSERT_NE(icon, nullptr) << row;
        EXPECT_TRUE(icon->isVisible()) << row;
    }

    tap("personnel_11");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::scheduleSelection(); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return page() && !listBusy(selection().schedules()); }, 3s));
    settle();
    const QList<RecordedRequest> asked = server.requestsTo("GET", "/appointments/schedules");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].queryValue("tenantId"), u"34"_s);
    EXPECT_EQ(asked[0].queryValue("tenantUserId"), u"11"_s);
    // The slots reply is an empty list, so the name in the header does not come from it but from
    // the person whose row was tapped.
    EXPECT_EQ(textOf("headerName"), u"王美玲"_s);
    QQuickItem* empty = findItem(item("scheduleList"), "emptyText");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("text").toString(), u"该人员暂无可用排班。"_s);
}

TEST_F(AppointmentBookingTest, NoStaffAFailedLoadAndABadArgumentEachSayWhatHappened)
{
    // Each case gives the page argument, the server's reply, the messages expected as
    // "title|text", and how many requests may go out. The text id expects 0 requests: it is turned
    // down before anything is sent.
    struct Case
    {
        const char* name;
        QVariant argument;
        Reply reply;
        QStringList snackbars;
        int requests;
    };
    const Case cases[] = {
        {"no staff", qint64(34), envelope(QJsonObject{{"content", QJsonArray{}}}), {}, 1},
        {"refused", qint64(34), businessError(500, "服务繁忙"),
         {u"错误|加载可预约人员列表失败: Exception: 获取可预约人员列表失败"_s}, 1},
        {"a text for the id", u"34"_s, envelope(QJsonObject{}), {u"错误|无法获取服务号信息。"_s}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server and the message history live through the whole loop. Without clearing both,
        // the second case would count the first one's request as well.
        server.clearRequests();
        Feedback::instance().clearHistory();
        server.on("GET", "/appointments/personnel", c.reply);
        openPersonnel(c.argument);
        EXPECT_EQ(server.requestsTo("GET", "/appointments/personnel").size(), c.requests);
        EXPECT_EQ(snackbars(), c.snackbars);
        QQuickItem* empty = findItem(item("personnelList"), "emptyText");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        // The list shows the same empty text in all three cases, so only the snackbar tells a
        // failed load from a service with no staff.
        EXPECT_EQ(empty->property("text").toString(), u"该服务号暂无可预约的人员。"_s);
        // Going back to the dashboard makes the next case open a new page with its own argument.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }
}

TEST_F(AppointmentBookingTest, SlotsComeEarliestFirstAndOneWhoseEndHasPassedCannotBeBooked)
{
    const QDateTime now = clock->now();
    // A fixed date, so that the weekday and the times shown for this slot can be compared as exact
    // text.
    const QDateTime far(QDate(2030, 3, 8), QTime(9, 0));
    openSlotsOf11({slot(3, now.addSecs(7200), now.addSecs(10800), 2),
                   // Started and ending this very moment: still bookable.
                   slot(1, now.addSecs(-3600), now, 0),
                   // Ended a millisecond ago.
                   slot(2, now.addSecs(-7200), now.addMSecs(-1)),
                   slot(4, now.addSecs(7200), now.addSecs(9000)), slot(5, far, far.addSecs(5400), 5)});
    // By start time, slot 2 began two hours ago and slot 1 one hour ago; 3 and 4 both start in two
    // hours, and 5 is in 2030. The tied pair keeps the server's order, although 4 ends before 3.
    EXPECT_EQ(slotIds(), (QList<qint64>{2, 1, 3, 4, 5}));

    EXPECT_TRUE(inRow(0, "expiredLabel")->isVisible());
    EXPECT_FALSE(inRow(0, "bookButton")->isVisible());
    EXPECT_FALSE(item("schedule_0")->isEnabled());
    EXPECT_FALSE(inRow(1, "expiredLabel")->isVisible());
    EXPECT_TRUE(inRow(1, "bookButton")->isVisible());
    // This slot has a quota of 0 and still shows its button: the end time decides whether a slot
    // can be booked here, not the number of places.
    EXPECT_TRUE(inRow(1, "scheduleTime")->property("text").toString().endsWith(u" (名额: 0)"_s));
    EXPECT_EQ(inRow(4, "scheduleDate")->property("text").toString(), u"2030-03-08 (周五)"_s);
    // 09:00 plus 5400 seconds gives 10:30.
    EXPECT_EQ(inRow(4, "scheduleTime")->property("text").toString(), u"09:00 - 10:30 (名额: 5)"_s);

    // The ended row answers no tap.
    selection().bookSchedule(0);
    // The call above goes straight to the controller, past the disabled row, so it tests the
    // controller's own refusal.
    settle();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
}

TEST_F(AppointmentBookingTest, ASlotWhoseTimesDoNotReadShowsAPlaceholderAndOnlyAKnownEndCanBeBooked)
{
    const QDateTime now = clock->now();
    const QDateTime far(QDate(2030, 3, 8), QTime(9, 0));
    QJsonObject noEnd = slot(1, far, far.addSecs(3600));
    noEnd.remove("endTime");
    QJsonObject unreadableEnd = slot(2, far.addSecs(7200), far.addSecs(9000));
    unreadableEnd.insert("endTime", "not a time");
    QJsonObject noStart = slot(3, now, now.addSecs(3600));
    noStart.remove("startTime");
    openSlotsOf11({noEnd, unreadableEnd, noStart});
    // A slot without a start counts as starting now, before those of 2030.
    ASSERT_EQ(slotIds(), (QList<qint64>{3, 1, 2}));

    // Row 0 is slot 3, which has lost its start but ends an hour from now. The known end keeps it
    // bookable.
    EXPECT_EQ(inRow(0, "scheduleDate")->property("text").toString(), u"日期未知"_s);
    EXPECT_TRUE(inRow(0, "scheduleTime")->property("text").toString().startsWith(u"未知 - "_s));
    EXPECT_TRUE(inRow(0, "bookButton")->isVisible());
    EXPECT_EQ(inRow(1, "scheduleDate")->property("text").toString(), u"2030-03-08 (周五)"_s);
    EXPECT_EQ(inRow(1, "scheduleTime")->property("text").toString(), u"09:00 - 未知 (名额: 1)"_s);
    // 09:00 plus 7200 seconds is 11:00. An end that cannot be read is shown just like one that is
    // missing.
    EXPECT_EQ(inRow(2, "scheduleTime")->property("text").toString(), u"11:00 - 未知 (名额: 1)"_s);
    // Both slots start in 2030, yet they are marked as expired, since an unknown end counts as not
    // bookable. The direct call at the end of each pass checks the controller as well as the row.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(inRow(row, "bookButton")->isVisible());
        EXPECT_TRUE(inRow(row, "expiredLabel")->isVisible());
        EXPECT_FALSE(item(u"schedule_%1"_s.arg(row))->isEnabled());
        selection().bookSchedule(row);
    }
    settle();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    EXPECT_TRUE(server.requestsTo("POST", "/appointments").isEmpty());
}

TEST_F(AppointmentBookingTest, ABookingIsConfirmedSentOnceAndTheBookingsTakeTheSlotPagesPlace)
{
    const QDateTime now = clock->now();
    // This answers the bookings page, which opens once the booking succeeds.
    server.on("GET", "/appointments", envelope(QJsonObject{{"content", QJsonArray{}}}));
    // The delay keeps the booking running long enough to look at the busy state and try a second
    // tap before the reply arrives.
    server.on("POST", "/appointments", envelope().after(300ms));
    openSlotsOf11({slot(71, now.addSecs(3600), now.addSecs(5400))});

    // Cancelling the question sends nothing.
    QQuickItem* book = inRow(0, "bookButton");
    click(book);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, u"确认预约"_s);
    EXPECT_EQ(dialog().message, u"您确定要预约这个时间段吗？"_s);
    EXPECT_EQ(dialog().cancelText, u"取消"_s);
    EXPECT_EQ(dialog().confirmText, u"确认"_s);
    ASSERT_TRUE(waitUntil([&] { return overlayItem(u"dialogConfirm"_s) != nullptr; }, 3s));
    EXPECT_FALSE(overlayItem(u"dialogConfirm"_s)->property("flat").toBool()) << "a raised confirm action";
    EXPECT_TRUE(overlayItem(u"dialogCancel"_s)->property("flat").toBool());
    answerDialog(false);
    // A request that must not happen cannot be waited for, so a wrongly sent one gets a short time
    // to turn up.
    spin(100ms);
    EXPECT_TRUE(server.requestsTo("POST", "/appointments").isEmpty());

    // The button is looked up again instead of reusing the earlier pointer, which would dangle if
    // the row had been rebuilt meanwhile.
    click(inRow(0, "bookButton"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    // The request has now reached the server but its reply is still held back, so the booking is
    // in flight for the checks that follow.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("POST", "/appointments").isEmpty(); }, 3s));
    EXPECT_TRUE(selection().isBooking());
    EXPECT_FALSE(inRow(0, "bookButton")->isEnabled());
    selection().bookSchedule(0); // a second tap while it runs
    settle();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());

    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::myAppointments(); }, 3s));
    const QList<RecordedRequest> sent = server.requestsTo("POST", "/appointments");
    // One request in all: neither the cancelled question nor the second tap has added another.
    ASSERT_EQ(sent.size(), 1);
    // The whole body is compared, so any field sent besides the slot's id would fail.
    EXPECT_EQ(sent[0].json().toObject(), (QJsonObject{{"scheduleId", 71}}));
    EXPECT_TRUE(snackbars().contains(u"成功|预约成功！"_s));
    const QStringList stack = Router::instance().stackNames();
    // Guards the subtraction below, which would give a negative position for a shorter stack.
    ASSERT_GE(stack.size(), 2);
    // The bookings page sits directly on the staff list, so going back does not return to the slot
    // just booked.
    EXPECT_EQ(stack.mid(stack.size() - 2), (QStringList{Routes::appointmentPersonnel(), Routes::myAppointments()}));

    Router::instance().back();
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::appointmentPersonnel(); }, 3s));
}

TEST_F(AppointmentBookingTest, ARefusedBookingShowsTheServersMessageAfterAPauseAndThePageStays)
{
    const QDateTime now = clock->now();
    server.on("POST", "/appointments", businessError(1, "该时段已约满"));
    openSlotsOf11({slot(71, now.addSecs(3600), now.addSecs(5400)), slot(std::nullopt, now.addSecs(7200), now.addSecs(9000))});
    // Remembered so that the end of the test can show that a refusal does not load the slots
    // again.
    const int loads = int(server.requestsTo("GET", "/appointments/schedules").size());

    // A slot without an id is not sent.
    click(inRow(1, "bookButton"));
    EXPECT_EQ(snackbars(), QStringList{u"错误|无法预约，排班ID无效。"_s});
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    // The wait further down ends as soon as any snackbar exists, so this first message must go or
    // that wait would pass at once.
    Feedback::instance().clearHistory();

    click(inRow(0, "bookButton"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    // Started before the answer is given, so the measured time covers the whole pause. The bound
    // of 285 ms is 300 ms less the 5 % a coarse timer may take off.
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(sinceAnswer.elapsed(), 285) << "the refusal waits a moment";
    EXPECT_EQ(server.requestsTo("POST", "/appointments").size(), 1);
    EXPECT_EQ(snackbars(), QStringList{u"失败|预约失败: Exception: 预约失败: 该时段已约满"_s});
    EXPECT_EQ(Router::instance().currentRoute(), Routes::scheduleSelection());
    EXPECT_EQ(server.requestsTo("GET", "/appointments/schedules").size(), loads);
    // The button works again after the refusal, so the person can try once more.
    EXPECT_TRUE(inRow(0, "bookButton")->isEnabled());
}

TEST_F(AppointmentBookingTest, APageClosedWhileItsListLoadsWritesNothing)
{
    // A default-made person is enough here: the page only has to start its load, not show anyone.
    const QVariantMap toSlots{{"tenantId", qint64(34)}, {"personnel", QVariant::fromValue(AppointmentPersonnel{})}};
    struct Case
    {
        QString route;
        QVariant argument;
        QByteArray method;
        QString path;
    };
    const Case cases[] = {
        {Routes::appointmentPersonnel(), qint64(34), "GET", u"/appointments/personnel"_s},
        {Routes::scheduleSelection(), toSlots, "GET", u"/appointments/schedules"_s},
        {Routes::myAppointments(), {}, "GET", u"/appointments"_s},
        {Routes::mySchedules(), {}, "GET", u"/tenant/appointments/schedules"_s},
        {Routes::createSchedule(), {}, "GET", u"/tenant/positions"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        // The late reply is an error because a page still listening would report it in a snackbar,
        // whereas a late success could pass unnoticed.
        server.on(c.method, c.path, businessError(500, "服务繁忙").after(300ms));
        open(c.route, c.argument);
        // Closing only after the request has arrived makes sure the load is really under way, and
        // not merely about to start.
        ASSERT_TRUE(server.waitForRequests(1));
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
        // 400 ms outlasts the 300 ms delay, so the reply has come due before the silence is
        // checked.
        spin(400ms);
        EXPECT_TRUE(snackbars().isEmpty()) << snackbars().join("\n").toStdString();
        // The next pass waits for one request; one left over from this pass would satisfy it too
        // early.
        server.clearRequests();
    }
}

} // namespace
