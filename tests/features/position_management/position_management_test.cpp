// Positions against the loopback server, acting for organisation 34:
// the whole list in one request, the protection of built-in positions, the name
// dialog's changes, a failed load, and the guard for a personal account.
#include "features/position_management/position_management_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "route_names.h"
#include "support/list_state.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Only the id, the name and the built-in flag vary; the tenant is fixed at 34, the organisation
// these tests act for, and the position is enabled.
QJsonObject position(qint64 id, const QString& name, bool builtin = false)
{
    return {{"id", id}, {"tenantId", 34}, {"positionName", name}, {"builtin", builtin}, {"enabled", true}};
}

/// `count` positions from id 101, "岗位1".., the first one built in. Like
/// the real server: the whole list when "paginationNeeded" is false, else
/// pages of 20 of the list as it stands.
Handler positionPages(int count)
{
    // The count is captured by value, so a handler goes on serving the length it was made with. A
    // test whose list changes has to build a new handler for each request.
    return [count](const RecordedRequest& r) {
        QJsonArray all;
        for (int i = 0; i < count; ++i)
            all.append(position(101 + i, u"岗位%1"_s.arg(i + 1), i == 0));
        if (r.queryValue("paginationNeeded") == u"false"_s) return envelope(pageOf(all, 1, count, count, 1));
        const int page = r.queryValue("pageNumber").value_or(u"1"_s).toInt();
        QJsonArray records;
        // With 25 positions, page 2 runs from index 20 to 24 and holds five records; a page past
        // the end comes back empty.
        for (int i = (page - 1) * 20; i < std::min(count, page * 20); ++i)
            records.append(all.at(i));
        // Rounds the page count up: 25 positions give 44 / 20 = 2 pages, 20 give 1 and none give
        // 0.
        return envelope(pageOf(records, page, 20, count, (count + 19) / 20));
    };
}

class PositionManagementTest : public WorkActivityTest
{
protected:
    PositionManagementController& controller() const { return controllerOf<PositionManagementController>(); }
    // Counts the list requests that reached the server, whatever their answer, so an unchanged
    // number proves that nothing was reloaded.
    int loads() const { return int(server.requestsTo("GET", "/tenant/positions").size()); }
    void openLoaded()
    {
        open(Routes::positionManagement());
        // Both conditions are needed: a list that has not begun to load may not be busy either. A
        // load answered with an error satisfies them too.
        ASSERT_TRUE(waitUntil([&] { return !listBusy(controller().positions()) && loads() > 0; }, 3s));
        settle();
    }
    void scrollToEnd()
    {
        QQuickItem* view = item("listView");
        ASSERT_NE(view, nullptr);
        // Puts the view's bottom edge at the end of the content: a content height of 1000 in a
        // view of 600 gives 400.
        view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
        settle();
    }
};

TEST_F(PositionManagementTest, OneRequestListsEveryPositionAndADeletionSkipsNone)
{
    // The server's list shrinks with each deletion, as the real one does.
    int count = 25;
    // Captured by reference and passed on at each request, so a later load would see the lowered
    // count; registering positionPages(count) directly would stay at 25.
    server.on("GET", "/tenant/positions", [&count](const RecordedRequest& r) { return positionPages(count)(r); });
    server.on("DELETE", "/tenant/positions/:id", [&count](const RecordedRequest&) {
        // The shortened list loses its last id, not the deleted one: a reload would bring 103 back
        // and drop 125, which the comparison of ids below would catch.
        --count;
        return envelope();
    });
    openLoaded();
    const test::ModelCheck check(controller().positions());
    ASSERT_TRUE(waitUntil([&] { return controller().positionList().size() == 25; }, 3s));
    const auto requests = server.requestsTo("GET", "/tenant/positions");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].queryValue("paginationNeeded"), u"false"_s);
    EXPECT_EQ(requests[0].queryValue("pageNumber"), u"1"_s);
    // The page number and size still go out with the whole-list request; the handler ignores them
    // once pagination is declined.
    EXPECT_EQ(requests[0].queryValue("pageSize"), u"20"_s);

    // A row of the first twenty goes; scrolling to the end then loses none.
    QQuickItem* third = item("position_103");
    ASSERT_NE(third, nullptr);
    // Looked up inside the row, because other rows have a button of the same name.
    QQuickItem* deleteButton = findItem(third, "deletePositionButton");
    ASSERT_NE(deleteButton, nullptr);
    QMetaObject::invokeMethod(deleteButton, "clicked");
    // The click only raises the question; the DELETE waits for the answer given below.
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    EXPECT_EQ(dialog().title, u"确认删除"_s);
    EXPECT_EQ(dialog().message, u"您确定要删除岗位 \"岗位3\" 吗？"_s);
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return controller().positionList().size() == 24; }, 3s));
    EXPECT_EQ(server.requestsTo("DELETE", "/tenant/positions/103").size(), 1);
    EXPECT_TRUE(snackbars().contains(u"成功|岗位删除成功"_s));
    scrollToEnd();
    spin(300ms);
    // A list view estimates its content height from the rows it has built, so the end may have
    // moved after the first scroll. The pause also leaves time for an unwanted page request to
    // show up in the count.
    scrollToEnd();
    // Removed in place: no reload, the others keep their order, none skipped.
    EXPECT_EQ(loads(), 1);
    QList<qint64> ids;
    for (const Position& p : controller().positionList())
        ids << p.id;
    QList<qint64> expected;
    for (qint64 id = 101; id <= 125; ++id)
        if (id != 103) expected << id;
    EXPECT_EQ(ids, expected);
    // The view builds rows only near its visible part, so finding the last one shows that the
    // scroll reached it.
    EXPECT_NE(item("position_125"), nullptr);
}

TEST_F(PositionManagementTest, BuiltInPositionsRefuseEditingAndDeletionWithoutAsking)
{
    server.on("GET", "/tenant/positions", positionPages(2));
    openLoaded();
    QQuickItem* builtin = item("position_101");
    ASSERT_NE(builtin, nullptr);
    EXPECT_TRUE(isShown("builtinLine"));
    QMetaObject::invokeMethod(findItem(builtin, "editPositionButton"), "clicked");
    QMetaObject::invokeMethod(findItem(builtin, "deletePositionButton"), "clicked");
    settle();
    // Compares the whole list, so each click must give exactly one message, in click order.
    EXPECT_EQ(snackbars(), (QStringList{u"提示|内置岗位不能被编辑"_s, u"提示|内置岗位不能被删除"_s}));
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    EXPECT_EQ(shownItem("positionNameField"), nullptr);
    EXPECT_EQ(loads(), 1);
    // Opening the page may send other reads, so the check is on the method: nothing that writes
    // may go out.
    for (const RecordedRequest& r : server.requests())
        EXPECT_EQ(r.method, "GET") << r.path.toStdString();
}

TEST_F(PositionManagementTest, TheNameDialogRefusesBlanksSendsTrimmedNamesAndReloads)
{
    server.on("GET", "/tenant/positions", positionPages(2));
    server.on("POST", "/tenant/positions", envelope());
    server.on("PATCH", "/tenant/positions/:id", businessError(409, "名称重复"));
    openLoaded();

    tap("createPositionButton");
    ASSERT_TRUE(waitUntil([&] { return shownItem("positionNameField") != nullptr; }, 3s));
    // Spaces rather than an empty text, so the refusal has to come after trimming.
    shownItem("positionNameField")->setProperty("text", u"   "_s);
    tapOverlay("positionNameSave");
    EXPECT_TRUE(snackbars().contains(u"错误|岗位名称不能为空"_s));
    EXPECT_NE(shownItem("positionNameField"), nullptr);

    shownItem("positionNameField")->setProperty("text", u"  社工  "_s);
    tapOverlay("positionNameSave");
    // The dialog has to be gone before the next one opens, or the later lookup of the name field
    // could find the old one.
    waitForPopupsToClose();
    // The first load came from opening the page, the second from the successful creation.
    ASSERT_TRUE(waitUntil([&] { return loads() == 2 && !listBusy(controller().positions()); }, 3s));
    const QList<QJsonObject> created{QJsonObject{{"positionName", "社工"}}};
    EXPECT_EQ(bodiesTo("POST", "/tenant/positions"), created);
    EXPECT_TRUE(snackbars().contains(u"成功|岗位创建成功"_s));

    // A refused renaming leaves the list as it was and reloads nothing.
    QMetaObject::invokeMethod(findItem(item("position_102"), "editPositionButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return shownItem("positionNameField") != nullptr; }, 3s));
    EXPECT_EQ(shownItem("positionNameField")->property("text").toString(), u"岗位2"_s);
    // The name is saved unchanged, and the PATCH still goes out with it.
    tapOverlay("positionNameSave");
    waitForPopupsToClose();
    // The third message is the refusal, after the blank name's error and the creation's success.
    ASSERT_TRUE(waitUntil([&] { return snackbars().size() >= 3; }, 3s));
    EXPECT_EQ(snackbars().last(), u"失败|更新失败: Exception: 更新岗位失败: 名称重复"_s);
    const QList<QJsonObject> renamed{QJsonObject{{"positionName", "岗位2"}}};
    EXPECT_EQ(bodiesTo("PATCH", "/tenant/positions/102"), renamed);
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(controller().positionList().size(), 2);
}

TEST_F(PositionManagementTest, AFailedLoadShowsItsTextInPlaceOfTheList)
{
    server.on("GET", "/tenant/positions", businessError(500, "服务繁忙"));
    // Returns normally despite the error, since it asks only for a request sent and a list no
    // longer busy.
    openLoaded();
    ASSERT_TRUE(waitUntil([&] { return !controller().positions()->errorText().isEmpty(); }, 3s));
    EXPECT_EQ(controller().positions()->errorText(), u"加载岗位列表失败: Exception: 获取岗位列表失败: 服务繁忙"_s);
}

TEST_F(PositionManagementTest, APersonalAccountGetsTheGuardAndNoRequest)
{
    actForPersonalAccount();

    // Opened directly, because openLoaded() waits for a list request and would time out here.
    open(Routes::positionManagement());
    ASSERT_TRUE(waitUntil([&] { return !controller().positions()->errorText().isEmpty(); }, 3s));
    EXPECT_EQ(controller().positions()->errorText(), u"请先切换到服务号账号后再使用此功能"_s);
    EXPECT_TRUE(server.requestsTo("GET", "/tenant/positions").isEmpty());
}

} // namespace
