// A staff member's own slots against the loopback server, acting for
// organisation 34: the list on the manual clock, deleting, the usage
// dialog, and the creation form with its checks and its single request.
#include "appointment_fixture.h"

#include "features/appointment/create_schedule_controller.h"
#include "support/list_state.h"
#include "features/appointment/my_schedules_controller.h"

#include <QColor>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Exercises a staff member's schedule list and the form that creates a slot, through the real
// pages, their controllers and a loopback server. Replies have to be registered before a page
// opens, since opening it sends its requests; openLoaded() and openCreation() then wait until the
// loading is over. List tests address cards by row, so slotIds() is checked to establish which
// slot sits in which row. Form tests set values partly through the widgets and partly on the
// controller, submit, and compare the four error texts, the snackbars and the recorded request.
// Delayed replies hold an action open while a second one is tried.
class StaffSchedulesTest : public AppointmentTest
{
protected:
    MySchedulesController& schedules() const { return controllerOf<MySchedulesController>(); }
    CreateScheduleController& creation() const { return controllerOf<CreateScheduleController>(); }
    // Counts the list requests recorded so far; comparing counts shows whether an action reloaded
    // the list or changed it in place.
    int loads() const { return int(server.requestsTo("GET", "/tenant/appointments/schedules").size()); }

    void openLoaded()
    {
        open(Routes::mySchedules());
        ASSERT_TRUE(waitUntil([&] { return loads() >= 1 && !listBusy(schedules().schedules()); }, 3s));
        settle();
    }
    // Reaches the form the way a user does, from an empty schedule list through its button. The
    // reply for the positions is a parameter because the form asks for them as it opens, and the
    // tests need different ones.
    void openCreation(const Reply& positions)
    {
        server.on("GET", "/tenant/positions", positions);
        server.on("GET", "/tenant/appointments/schedules", envelope(pageOf({})));
        openLoaded();
        tap("createButton");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::createSchedule(); }, 3s));
        // The route can change before the page exists, so page() is tested first and the
        // controller is asked only once there is one.
        ASSERT_TRUE(waitUntil([&] { return page() && !creation().positionsLoading(); }, 3s));
        settle();
    }
    // Ids in the order of the rows; a slot that came without an id would show up as 0.
    QList<qint64> slotIds() const
    {
        QList<qint64> ids;
        for (const Schedule& s : schedules().scheduleList())
            ids << s.id.value_or(0);
        return ids;
    }
    // Looks a card up by its row, not by the slot's id. After a deletion the rows below move up,
    // so the same row number then means another slot.
    QQuickItem* inCard(int row, const QString& name) const
    {
        return findItem(item(u"scheduleCard_%1"_s.arg(row)), name);
    }
    // The format the form takes for a chosen time: local wall time to the minute. Seconds are
    // dropped, so the tests use whole minutes, and the end that is too early lies a full 60
    // seconds before the start.
    static QString picked(const QDateTime& t) { return t.toString(u"yyyy-MM-ddTHH:mm"_s); }
    // The order is position, start, end, capacity. The expected lists in the form test rely on it,
    // and so does its `expected[2]`, the error of the end.
    QStringList errors() const
    {
        return {creation().positionError(), creation().startError(), creation().endError(),
                creation().capacityError()};
    }
};

QJsonObject position(qint64 id, const QString& name)
{
    return {{"id", id}, {"tenantId", 34}, {"positionName", name}, {"builtin", false}, {"enabled", true}};
}

TEST_F(StaffSchedulesTest, SlotsComeLatestFirstAndOnlyOneWhoseEndHasPassedIsGreyAndKept)
{
    const QDateTime now = clock->now();
    server.on("GET", "/tenant/appointments/schedules",
              envelope(pageOf({slot(202, now.addSecs(-7200), now.addMSecs(-1)),
                               // Ends this very moment: still open.
                               slot(201, now.addSecs(-3600), now),
                               slot(203, now.addSecs(3600), now.addSecs(5400), 3, std::nullopt)})));
    openLoaded();
    // The list is requested without any query parameters.
    EXPECT_TRUE(server.requestsTo("GET", "/tenant/appointments/schedules")[0].query.isEmpty());
    // Latest start first: 203 starts in an hour, 201 started one hour ago and 202 two hours ago.
    // The rows 0, 1 and 2 below follow from this.
    EXPECT_EQ(slotIds(), (QList<qint64>{203, 201, 202}));

    // The element is still in the card when the slot has no position; it is hidden, not left out,
    // so the lookup finds it.
    EXPECT_FALSE(inCard(0, "schedulePosition")->isVisible()) << "no position, no line";
    EXPECT_EQ(inCard(0, "scheduleCapacity")->property("text").toString(), u"名额: 3"_s);
    EXPECT_EQ(inCard(1, "schedulePosition")->property("text").toString(), u"岗位: 社工"_s);
    EXPECT_TRUE(inCard(1, "deleteButton")->isVisible());
    EXPECT_FALSE(inCard(1, "endedLabel")->isVisible());
    EXPECT_EQ(inCard(1, "cardBackground")->property("color").value<QColor>(), QColor(u"#ffffff"_s));
    EXPECT_FALSE(inCard(2, "deleteButton")->isVisible());
    EXPECT_TRUE(inCard(2, "endedLabel")->isVisible());
    EXPECT_EQ(inCard(2, "cardBackground")->property("color").value<QColor>(), QColor(u"#eeeeee"_s));
    EXPECT_EQ(inCard(2, "scheduleDate")->property("color").value<QColor>(), QColor(u"#757575"_s));

    // The ended one offers no deletion even when asked.
    schedules().deleteSchedule(2);
    settle();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
}

TEST_F(StaffSchedulesTest, ASlotWithoutAReadableEndShowsAPlaceholderAndCanBeDeletedAsOneNotEnded)
{
    const QDateTime far(QDate(2030, 3, 8), QTime(9, 0));
    QJsonObject noEnd = slot(201, far, far.addSecs(3600));
    noEnd.remove("endTime");
    QJsonObject unreadableEnd = slot(202, far.addSecs(-86400), far);
    unreadableEnd.insert("endTime", "");
    server.on("GET", "/tenant/appointments/schedules", envelope(pageOf({noEnd, unreadableEnd})));
    // The pattern accepts a deletion of either slot, so the count for 201 at the end proves that
    // row 0 was turned into the right id.
    server.on("DELETE", "/tenant/appointments/schedule/:id", envelope());
    openLoaded();
    ASSERT_EQ(slotIds(), (QList<qint64>{201, 202}));
    EXPECT_EQ(inCard(0, "scheduleDate")->property("text").toString(), u"2030-03-08 (周五)"_s);
    EXPECT_EQ(inCard(0, "scheduleTime")->property("text").toString(), u"09:00 - 未知"_s);
    EXPECT_EQ(inCard(1, "scheduleTime")->property("text").toString(), u"09:00 - 未知"_s);
    // Without a readable end a slot never counts as ended: the card stays white, has no ended
    // label and keeps its delete button.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(inCard(row, "deleteButton")->isVisible());
        EXPECT_FALSE(inCard(row, "endedLabel")->isVisible());
        EXPECT_EQ(inCard(row, "cardBackground")->property("color").value<QColor>(), QColor(u"#ffffff"_s));
    }
    schedules().deleteSchedule(0);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return slotIds() == QList<qint64>{202}; }, 3s));
    EXPECT_EQ(server.requestsTo("DELETE", "/tenant/appointments/schedule/201").size(), 1);
}

TEST_F(StaffSchedulesTest, DeletingAsksRemovesTheSlotWithoutAReloadAndARefusalKeepsIt)
{
    const QDateTime now = clock->now();
    server.on("GET", "/tenant/appointments/schedules",
              envelope(pageOf({slot(201, now.addSecs(3600), now.addSecs(5400)),
                               slot(202, now.addSecs(1800), now.addSecs(3000))})));
    // The 300 ms leave time to check that one running deletion blocks the others. The reply for
    // 202 is a refusal, used in the second half.
    server.on("DELETE", "/tenant/appointments/schedule/201", envelope().after(300ms));
    server.on("DELETE", "/tenant/appointments/schedule/202", businessError(1, "该排班已有预约，无法删除"));
    openLoaded();
    ASSERT_EQ(slotIds(), (QList<qint64>{201, 202}));

    click(inCard(0, "deleteButton"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, u"确认删除"_s);
    EXPECT_EQ(dialog().message, u"您确定要删除这个排班吗？"_s);
    EXPECT_EQ(dialog().confirmText, u"删除"_s);
    EXPECT_EQ(dialog().tone, Feedback::ConfirmTone::Destructive);
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("DELETE", "/tenant/appointments/schedule/201").isEmpty(); }, 3s));
    // While 201 is being deleted the other card's button is disabled too, and a direct call for
    // that row opens no question.
    EXPECT_FALSE(inCard(1, "deleteButton")->isEnabled());
    schedules().deleteSchedule(1); // another card while it runs
    settle();
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    ASSERT_TRUE(waitUntil([&] { return slotIds() == QList<qint64>{202}; }, 3s));
    EXPECT_EQ(snackbars(), QStringList{u"成功|排班已删除"_s});
    // Still the one load from opening the page, so the slot was taken out of the list locally.
    EXPECT_EQ(loads(), 1);

    Feedback::instance().clearHistory();
    settle();
    // Row 0 is slot 202 now that 201 is gone.
    click(inCard(0, "deleteButton"));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_EQ(snackbars(), QStringList{u"失败|删除失败: Exception: 删除排班失败: 该排班已有预约，无法删除"_s});
    // The refused slot stays in the list, and the snackbar above carries the server's reason after
    // the app's own prefix.
    EXPECT_EQ(slotIds(), QList<qint64>{202});
    EXPECT_EQ(server.requestsTo("DELETE", "/tenant/appointments/schedule/201").size(), 1);
}

TEST_F(StaffSchedulesTest, TheUsageDialogExplainsAndAFailedLoadSaysSo)
{
    server.on("GET", "/tenant/appointments/schedules", businessError(500, "服务繁忙"));
    openLoaded();
    // The server's message is not shown for a failed load, and the list falls back to its empty
    // text.
    EXPECT_EQ(snackbars(), QStringList{u"错误|加载排班列表失败: Exception: 获取我的排班列表失败"_s});
    EXPECT_EQ(findItem(item("scheduleList"), "emptyText")->property("text").toString(), u"您还没有创建任何排班。"_s);

    tap("usageButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, u"排班管理使用说明"_s);
    const QStringList lines = dialog().message.split('\n');
    // One welcome line, one blank line and nine numbered points make 11; the last index, 10,
    // therefore holds point 9.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], u"欢迎使用排班管理功能！"_s);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[10], u"9. 请确保您的网络连接正常，以便顺利进行排班管理。"_s);
    // With no cancel text the dialog is a plain notice with a single button.
    EXPECT_TRUE(dialog().cancelText.isEmpty());
    EXPECT_EQ(dialog().confirmText, u"关闭"_s);
    tapOverlay("dialogConfirm");
    waitForPopupsToClose();

    // On a short window the text scrolls within the dialog.
    app->window()->resize(420, 400);
    settle();
    tap("usageButton");
    expectDialogBodyScrolls();
    tapOverlay("dialogConfirm");
    waitForPopupsToClose();
}

TEST_F(StaffSchedulesTest, TheFormChecksEachFieldWhenSubmittedAndSendsNothingUntilAllPass)
{
    openCreation(envelope(pageOf({position(401, "社工")})));
    const QList<RecordedRequest> asked = server.requestsTo("GET", "/tenant/positions");
    ASSERT_EQ(asked.size(), 1);
    // The form asks for positions that are enabled and not built in.
    EXPECT_EQ(asked[0].queryValue("builtin"), u"false"_s);
    EXPECT_EQ(asked[0].queryValue("enabled"), u"true"_s);
    const QDate today = clock->now().toLocalTime().date();
    EXPECT_EQ(creation().firstDay(), today.toString(Qt::ISODate));
    // The last selectable day is 365 days of 86400 seconds ahead, not one calendar year; when a 29
    // February lies between, it falls one date earlier than the same day next year.
    EXPECT_EQ(creation().lastDay(), clock->now().toLocalTime().addSecs(31536000).date().toString(Qt::ISODate));
    EXPECT_EQ(errors(), QStringList(4, QString())) << "nothing is checked before a submission";

    // Tomorrow at 09:00 local time, which lies within the range of days checked above at whatever
    // hour the test runs.
    const QDateTime nine(today.addDays(1), QTime(9, 0));
    struct Case
    {
        const char* name;
        int position;
        std::optional<QDateTime> start, end;
        const char* capacity;
        QStringList expected;
    };
    // Each case after the first breaks one rule, so a single text is expected and the other three
    // stay empty. An end one minute before the start and an end equal to it are both refused, but
    // with different texts.
    const Case cases[] = {
        {"nothing", -1, {}, {}, "", {u"请选择一个岗位"_s, u"请选择开始时间"_s, u"请选择结束时间"_s, u"请输入可预约人数"_s}},
        {"capacity 0", 0, nine, nine.addSecs(3600), "0", {{}, {}, {}, u"请输入一个大于0的有效数字"_s}},
        {"capacity not a number", 0, nine, nine.addSecs(3600), "x1", {{}, {}, {}, u"请输入一个大于0的有效数字"_s}},
        {"end before start", 0, nine, nine.addSecs(-60), "2", {{}, {}, u"结束时间不能早于开始时间"_s, {}}},
        {"end equal to start", 0, nine, nine, "2", {{}, {}, u"结束时间须晚于开始时间"_s, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An index into the loaded positions: -1 means none is chosen, 0 is position 401.
        creation().onPositionSelected(c.position);
        // The start first: an end before it is set afterwards, as a user would.
        creation().selectDateTime(true, c.start ? picked(*c.start) : QString());
        creation().selectDateTime(false, c.end ? picked(*c.end) : QString());
        creation().setProperty("capacity", QString::fromUtf8(c.capacity));
        tap("createButton");
        EXPECT_EQ(errors(), c.expected);
        // The capacity was set on the controller, so this checks that the field follows it; the
        // next line checks that the error of the end reaches its field.
        EXPECT_EQ(textOf("capacityField").isEmpty(), QString::fromUtf8(c.capacity).isEmpty());
        EXPECT_EQ(item("endField")->property("errorText").toString(), c.expected[2]);
    }
    EXPECT_TRUE(server.requestsTo("POST", "/tenant/appointments/schedule").isEmpty());

    // A new start after the chosen end clears the end.
    creation().selectDateTime(true, picked(nine));
    creation().selectDateTime(false, picked(nine.addSecs(3600)));
    // The chosen end is 10:00 and the start moves to 11:00, so the end is dropped instead of being
    // left before the start.
    creation().selectDateTime(true, picked(nine.addSecs(7200)));
    EXPECT_EQ(textOf("startField"), nine.addSecs(7200).toString(u"yyyy-MM-dd HH:mm"_s));
    EXPECT_TRUE(creation().endTime().isEmpty());
}

TEST_F(StaffSchedulesTest, ACreationSendsItsFieldsOnceClosesWithTrueAndTheListReloads)
{
    openCreation(envelope(pageOf({position(401, "社工"), position(402, "法律咨询")})));
    server.on("POST", "/tenant/appointments/schedule", envelope().after(300ms));
    const QDateTime start(clock->now().toLocalTime().date().addDays(1), QTime(9, 0));
    choose("positionBox", 1);
    creation().selectDateTime(true, picked(start));
    creation().selectDateTime(false, picked(start.addSecs(2700)));
    // Leading zeros are accepted and lost in the number: "007" has to leave as 7 in the body
    // below.
    type("capacityField", u"007"_s);
    const int before = loads();

    tap("createButton");
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("POST", "/tenant/appointments/schedule").isEmpty(); }, 3s));
    // The form gives way to the spinner while the request runs; the delayed reply makes this
    // moment observable.
    EXPECT_TRUE(isShown("busySpinner"));
    EXPECT_FALSE(isShown("scheduleForm"));
    creation().createSchedule(); // a second submission while it runs
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::mySchedules(); }, 3s));
    const QList<RecordedRequest> sent = server.requestsTo("POST", "/tenant/appointments/schedule");
    ASSERT_EQ(sent.size(), 1);
    // Compared as raw bytes, so the order of the keys counts too; a QJsonObject would sort them.
    // Times leave as milliseconds since the epoch, although the replies carry ISO text: a slot of
    // 2700 seconds gives two numbers 2700000 apart.
    const QByteArray expected = "{\"startTime\":" + QByteArray::number(start.toMSecsSinceEpoch()) +
                                ",\"endTime\":" + QByteArray::number(start.addSecs(2700).toMSecsSinceEpoch()) +
                                ",\"capacity\":7,\"positionId\":402}";
    EXPECT_EQ(sent[0].body, expected);
    EXPECT_TRUE(snackbars().contains(u"成功|排班创建成功"_s));
    EXPECT_TRUE(waitUntil([&] { return loads() == before + 1 && !listBusy(schedules().schedules()); }, 3s));

    // Leaving the creation page by going back reloads nothing.
    tap("createButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::createSchedule(); }, 3s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::mySchedules(); }, 3s));
    spin(100ms);
    // The pause before this gives an unwanted reload time to show; only a successful creation adds
    // a request.
    EXPECT_EQ(loads(), before + 1);
}

TEST_F(StaffSchedulesTest, ARefusedCreationKeepsTheFormAndWithoutPositionsItStopsAtThePosition)
{
    openCreation(envelope(pageOf({position(401, "社工")})));
    server.on("POST", "/tenant/appointments/schedule", businessError(1, "您没有该岗位"));
    const QDateTime start(clock->now().toLocalTime().date().addDays(1), QTime(9, 0));
    choose("positionBox", 0);
    creation().selectDateTime(true, picked(start));
    creation().selectDateTime(false, picked(start.addSecs(2700)));
    type("capacityField", u"2"_s);
    tap("createButton");
    // The message and the end of the busy state are awaited together, since the checks below read
    // the form again.
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty() && !creation().busy(); }, 3s));
    EXPECT_EQ(snackbars(), QStringList{u"失败|创建失败: Exception: 创建排班失败: 您没有该岗位"_s});
    EXPECT_EQ(Router::instance().currentRoute(), Routes::createSchedule());
    EXPECT_EQ(creation().selectedPosition(), 0);
    EXPECT_EQ(textOf("capacityField"), u"2"_s);
    EXPECT_FALSE(textOf("endField").isEmpty());

    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::mySchedules(); }, 3s));
    Feedback::instance().clearHistory();
    server.on("GET", "/tenant/positions", businessError(403, "无权限"));
    // The closed page answers its opener once it has slid out; the
    // refusal's snackbar still lies over the header's "+".
    spin(500ms);
    schedules().goTocreateSchedule();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::createSchedule(); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return page() && !creation().positionsLoading(); }, 3s));
    settle();
    // A failed load of the positions has its own text, without the server's message.
    EXPECT_EQ(snackbars(), QStringList{u"错误|加载岗位列表失败，请确保您已加入服务号并拥有岗位。"_s});
    EXPECT_TRUE(isShown("noPositions"));
    EXPECT_EQ(textOf("noPositions"), u"没有可用的岗位。\n请先在\"岗位管理\"中创建岗位。"_s);
    // Fills in everything else correctly, so the missing position is the one thing that can stop
    // the submission.
    creation().selectDateTime(true, picked(start));
    creation().selectDateTime(false, picked(start.addSecs(2700)));
    type("capacityField", u"2"_s);
    Feedback::instance().clearHistory();
    tap("createButton");
    // With no positions to choose from, the error comes as a snackbar.
    EXPECT_EQ(snackbars(), QStringList{u"错误|请选择一个岗位"_s});
    // The one request is the refused creation from the first half; this submission added none.
    EXPECT_EQ(server.requestsTo("POST", "/tenant/appointments/schedule").size(), 1);
}

} // namespace
