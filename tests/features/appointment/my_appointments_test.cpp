// The user's bookings against the loopback server: the split at each
// booking's end on the manual clock, the cards' labels, and cancelling.
#include "appointment_fixture.h"

#include "features/appointment/my_appointments_controller.h"
#include "support/list_state.h"
#include "support/model_check.h"

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the user's bookings page in the running app against a loopback server, then compares the
// controller's two lists, the texts on the cards and the requests the server recorded. A test
// registers the reply for the list request before it calls openLoaded(), because opening the page
// sends that request. A booking belongs to the history from the moment its end is reached; a
// cancelled one, or one without a status, goes there even while its end lies ahead. Expected times
// are offsets from the fixture's clock, which lets the tests probe the split one millisecond to
// either side.
class MyAppointmentsTest : public AppointmentTest
{
protected:
    MyAppointmentsController& bookings() const { return controllerOf<MyAppointmentsController>(); }
    // Counts the list requests the server has recorded so far, so a test can tell a reload (2)
    // from its absence (1).
    int loads() const { return int(server.requestsTo("GET", "/appointments").size()); }
    void openLoaded()
    {
        open(Routes::myAppointments());
        // An idle list alone could also mean that nothing has been asked yet, so the wait needs a
        // recorded request as well as both lists at rest. The function returns void because the
        // ASSERT_ macros require it.
        ASSERT_TRUE(waitUntil([&] { return loads() >= 1 && !listBusy(bookings().upcoming()) && !listBusy(bookings().history()); }, 3s));
        settle();
    }
    static QList<qint64> idsOf(const QList<Appointment>& list)
    {
        QList<qint64> ids;
        for (const Appointment& a : list)
            ids << a.id;
        return ids;
    }
    // Text of a named element inside one booking's card. A missing element gives an empty string,
    // so a comparison fails with a readable message instead of dereferencing null.
    QString inCard(qint64 id, const QString& name) const
    {
        QQuickItem* found = findItem(item(u"appointment_%1"_s.arg(id)), name);
        return found ? found->property("text").toString() : QString();
    }
    // A missing button counts as not shown. The `visible` property of a Qt Quick item also reads
    // false when an ancestor is hidden, so the card's tab has to be open before a false result
    // says anything about the button itself.
    bool cancelShown(qint64 id) const
    {
        QQuickItem* button = findItem(item(u"appointment_%1"_s.arg(id)), "cancelButton");
        return button && button->property("visible").toBool();
    }
};

TEST_F(MyAppointmentsTest, BookingsSplitAtTheirEndOnTheClockLatestFirstWithTheirLabels)
{
    const QDateTime now = clock->now();
    const QDateTime far(QDate(2030, 3, 8), QTime(9, 0));
    server.on("GET", "/appointments",
              contentOf({booking(102, "CONFIRMED", now.addSecs(-3600), now), // ends this very moment
                         booking(101, "CONFIRMED", now.addSecs(-60), now.addMSecs(1)),
                         booking(103, "CONFIRMED", now.addSecs(-7200), now.addMSecs(-1)),
                         booking(104, "CANCELLED", far, far.addSecs(3600)),
                         booking(105, QJsonValue::Undefined, now.addSecs(-9000), now.addSecs(3600), false),
                         booking(106, "CONFIRMED", far.addSecs(-86400), far.addSecs(-84600))}));
    openLoaded();
    // Both lists run by start, latest first. Booking 105 shows that the end is not the key: it
    // ends an hour from now, after 102 and 103, yet comes last because it started 9000 seconds
    // ago. It is in the history for want of a status, and 104 because it is cancelled.
    EXPECT_EQ(idsOf(bookings().upcomingList()), (QList<qint64>{106, 101}));
    EXPECT_EQ(idsOf(bookings().historyList()), (QList<qint64>{104, 102, 103, 105}));

    struct Case
    {
        qint64 id;
        const char* label;
        bool cancellable;
    };
    // The label says "已完成" only once the end is behind; the end itself is
    // already past for the tabs and for cancelling.
    for (const Case c : {Case{106, "已确认", true}, Case{101, "已确认", true}, Case{102, "已确认", false},
                         Case{103, "已完成", false}, Case{104, "已取消", false}, Case{105, "未知", false}}) {
        SCOPED_TRACE(c.id);
        // The order of the cases matters: 106 and 101 are read on the upcoming tab, and from 102
        // on the history tab stays open.
        if (c.id == 102) tap("historyTab");
        EXPECT_EQ(inCard(c.id, "statusLabel"), QString::fromUtf8(c.label));
        EXPECT_EQ(cancelShown(c.id), c.cancellable);
    }
    EXPECT_EQ(inCard(105, "tenantName"), u"未知服务号"_s);
    EXPECT_EQ(inCard(105, "staffName"), u"服务人员: N/A"_s);
    EXPECT_EQ(inCard(104, "tenantName"), u"栖谷社区服务中心"_s);
    // The fixture sends the start and end in UTC, while `far` was built in local time; the card
    // must convert back, so 09:00 is expected in whatever time zone the test runs.
    EXPECT_EQ(inCard(104, "appointmentTime"), u"预约时间: 2030-03-08 (周五) 09:00-10:00"_s);
}

TEST_F(MyAppointmentsTest, ABookingWithoutAReadableEndGoesToTheHistoryWithAPlaceholderAndNoCancel)
{
    const QDateTime far(QDate(2030, 3, 8), QTime(9, 0));
    QJsonObject noEnd = booking(101, "CONFIRMED", far, far.addSecs(3600));
    noEnd.remove("endTime");
    QJsonObject unreadableEnd = booking(102, "CONFIRMED", far.addSecs(-86400), far);
    unreadableEnd.insert("endTime", "not a time");
    QJsonObject noStart = booking(103, "CONFIRMED", far, far.addSecs(3600));
    noStart.remove("startTime");
    server.on("GET", "/appointments", contentOf({noEnd, unreadableEnd, noStart}));
    openLoaded();
    // The end alone decides the side: 103 has lost its start but keeps a readable end in the
    // future, so it stays upcoming and can be cancelled.
    EXPECT_EQ(idsOf(bookings().upcomingList()), (QList<qint64>{103}));
    EXPECT_EQ(idsOf(bookings().historyList()), (QList<qint64>{101, 102}));
    EXPECT_EQ(inCard(103, "appointmentTime"), u"预约时间: 日期未知 未知-10:00"_s);
    EXPECT_TRUE(cancelShown(103));
    tap("historyTab");
    EXPECT_EQ(inCard(101, "appointmentTime"), u"预约时间: 2030-03-08 (周五) 09:00-未知"_s);
    EXPECT_EQ(inCard(102, "appointmentTime"), u"预约时间: 2030-03-07 (周四) 09:00-未知"_s);
    for (qint64 id : {101, 102}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(cancelShown(id));
    }
}

TEST_F(MyAppointmentsTest, CancellingAsksSendsOnceThenReloads)
{
    const QDateTime now = clock->now();
    server.on("GET", "/appointments", contentOf({booking(101, "CONFIRMED", now.addSecs(3600), now.addSecs(5400))}));
    // The delay keeps the request running long enough to look at the disabled button and to try a
    // second cancellation.
    server.on("DELETE", "/appointments/101", envelope().after(300ms));
    openLoaded();
    // Created after the first load and alive until the test returns, so both checks span the
    // cancellation and the reload that follows.
    const test::ModelCheck upcoming(bookings().upcoming());
    const test::ModelCheck history(bookings().history());
    ASSERT_TRUE(cancelShown(101));

    tap("cancelButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, u"确认取消"_s);
    EXPECT_EQ(dialog().message, u"您确定要取消这个预约吗？"_s);
    EXPECT_EQ(dialog().cancelText, u"返回"_s);
    EXPECT_EQ(dialog().confirmText, u"确认取消"_s);
    EXPECT_EQ(dialog().tone, Feedback::ConfirmTone::Destructive);
    answerDialog(false);
    // Gives a wrongly sent request time to arrive before its absence is checked.
    spin(100ms);
    EXPECT_TRUE(server.requestsTo("DELETE", "/appointments/101").isEmpty());

    tap("cancelButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("DELETE", "/appointments/101").isEmpty(); }, 3s));
    EXPECT_FALSE(isEnabled("cancelButton"));
    bookings().cancelAppointment(u"101"_s); // a second tap while it runs
    settle();
    // The second call must stop before the question, so no dialog may be open here; the count of
    // one DELETE below confirms it.
    EXPECT_TRUE(Feedback::instance().openRequests().empty());

    ASSERT_TRUE(waitUntil([&] { return loads() == 2 && !listBusy(bookings().upcoming()) && !listBusy(bookings().history()); }, 3s));
    EXPECT_EQ(server.requestsTo("DELETE", "/appointments/101").size(), 1);
    EXPECT_TRUE(snackbars().contains(u"成功|预约已取消"_s));
}

TEST_F(MyAppointmentsTest, ARefusedCancellationAndAFailedLoadShowTheirTexts)
{
    const QDateTime now = clock->now();
    server.on("GET", "/appointments", contentOf({booking(101, "CONFIRMED", now.addSecs(3600), now.addSecs(5400))}));
    server.on("DELETE", "/appointments/101", businessError(1, "该预约已取消"));
    openLoaded();
    tap("cancelButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars(), QStringList{u"失败|取消失败: Exception: 取消预约失败: 该预约已取消"_s});
    // A refusal must not reload: the count stays at 1 after a pause, and the booking remains in
    // the list.
    spin(100ms);
    EXPECT_EQ(loads(), 1);
    EXPECT_EQ(idsOf(bookings().upcomingList()), QList<qint64>{101});

    // A failed load keeps what was shown; with nothing shown, both tabs say they are empty.
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    // Drops the refusal's message so that the exact comparison below sees just the one from the
    // failed load.
    Feedback::instance().clearHistory();
    server.on("GET", "/appointments", businessError(500, "服务繁忙"));
    openLoaded();
    // Unlike the refused cancellation, a failed load shows a fixed text and leaves out the
    // server's own message.
    EXPECT_EQ(snackbars(), QStringList{u"错误|加载我的预约列表失败: Exception: 获取我的预约列表失败"_s});
    for (const auto& [list, text] : {std::pair{"upcomingList", "暂无待进行的预约"}, std::pair{"historyList", "暂无历史预约记录"}}) {
        QQuickItem* empty = findItem(item(list), "emptyText");
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->property("text").toString(), QString::fromUtf8(text));
        EXPECT_TRUE(item(list)->property("isEmpty").toBool());
    }
}

} // namespace
