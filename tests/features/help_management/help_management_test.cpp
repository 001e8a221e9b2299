// Help management against the loopback server, acting for organisation 34:
// the three tabs, accepting a pending request and its refusal, and where
// each tab's request opens.
#include "features/help_management/help_management_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "route_names.h"
#include "support/list_state.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// The id names the card and the acceptance and processing paths, while contentId names the content
// page. help(61, ..., 41) shows as helpCard_61 but opens /contents/41, so a mix-up of the two
// fails the test.
QJsonObject help(qint64 id, const QString& content, qint64 contentId)
{
    return {{"id", id},
            {"createTime", "2026-03-04T09:05:00Z"},
            {"updateTime", "2026-03-04T09:05:00Z"},
            {"content", content},
            {"categoryCode", "ELDERLY"},
            {"contentId", contentId},
            {"pubUserContact", "+852 6000 0001"}};
}

class HelpManagementTest : public WorkActivityTest
{
protected:
    // The three lists share one path and differ only in their query, so a single handler tells
    // them apart. The role is checked first, then the stage, and whatever is left gets the
    // finished list. The arrays are captured by copy because the handler runs after this call has
    // returned.
    void serveLists(const QJsonArray& candidates, const QJsonArray& inProgress, const QJsonArray& finished)
    {
        server.on("GET", "/content/helps", [=](const RecordedRequest& r) {
            if (r.queryValue("userRole") == u"CANDIDATE") return envelope(candidates);
            if (r.queryValue("stage") == u"IN_PROGRESS") return envelope(inProgress);
            return envelope(finished);
        });
    }
    HelpManagementController& controller() const { return controllerOf<HelpManagementController>(); }
    // Counts single list requests, not page loads. One load of the page asks for three lists, so a
    // reload shows as three more.
    int listLoads() const { return int(server.requestsTo("GET", "/content/helps").size()); }
    /// Opens the page and waits until its three lists are in (loading may not
    /// have begun when the page shows) and, with `card`, until that card is on the page.
    void openLoaded(const QString& card = {})
    {
        open(Routes::helpManagement());
        ASSERT_TRUE(waitUntil(
            [&] {
                return listLoads() >= 3 && !listBusy(controller().candidateHelps()) &&
                       !listBusy(controller().inProgressHelps()) && !listBusy(controller().finishedHelps()) &&
                       (card.isEmpty() || findItem(page(), card) != nullptr);
            },
            3s));
    }
};

TEST_F(HelpManagementTest, EachTabListsItsRequestsAndOpensThemWhereTheyAreHandled)
{
    // One request per list, each with its own id and content id, so a list landing in the wrong
    // tab would show.
    serveLists({help(61, "需要陪同就医", 41)}, {help(62, "买菜", 42)}, {help(63, "修水管", 43)});
    openLoaded(u"helpCard_61"_s);
    const test::ModelCheck candidates(controller().candidateHelps());
    const test::ModelCheck inProgress(controller().inProgressHelps());
    const test::ModelCheck finished(controller().finishedHelps());
    ASSERT_EQ(controller().candidates().size(), 1);
    ASSERT_EQ(controller().inProgress().size(), 1);
    ASSERT_EQ(controller().finished().size(), 1);
    EXPECT_NE(item("helpCard_61"), nullptr);
    EXPECT_NE(item("acceptButton"), nullptr);

    // A pending request opens the help detail by its content id, which that page looks up.
    server.on("GET", "/contents/41", businessError(1, "未找到ID为41的内容"));
    tap("helpCard_61");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpDetail(); }, 3s));
    EXPECT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(server.requestsTo("GET", "/contents/41").isEmpty());
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpManagement(); }, 3s));

    // A handled request opens its processing; coming back without "refresh" reloads nothing.
    server.on("GET", "/content/helps/62/processInstances", envelope(pageOf({})));
    tap("inProgressTab");
    // Counted before the card opens, so a request sent on the way out or on the way back would
    // raise the number.
    const int loads = listLoads();
    tap("helpCard_62");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::workInProgressDetail(); }, 3s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::helpManagement(); }, 3s));
    // Gives an unwanted reload time to reach the server; compared at once, the counts could match
    // merely because nothing had been sent yet.
    spin(100ms);
    EXPECT_EQ(listLoads(), loads);
}

TEST_F(HelpManagementTest, OneFailingListLeavesAllThreeEmpty)
{
    // The other two lists answer with a real request, so their being empty below means good
    // answers were dropped, not that there was nothing to show.
    server.on("GET", "/content/helps", [](const RecordedRequest& r) {
        if (r.queryValue("stage") == u"FINISHED") return businessError(500, "服务繁忙");
        return envelope(QJsonArray{help(61, "需要陪同就医", 41)});
    });
    // No card is named because none will appear. The wait still ends, since the refused request
    // counts towards the three.
    openLoaded();
    EXPECT_TRUE(controller().candidates().isEmpty());
    EXPECT_TRUE(controller().inProgress().isEmpty());
    EXPECT_TRUE(controller().finished().isEmpty());
    EXPECT_TRUE(snackbars().contains(u"错误|获取工作台数据失败: Exception: 根据阶段[FINISHED]获取求助列表失败: 服务繁忙"_s))
        << snackbars().join("\n").toStdString();
}

TEST_F(HelpManagementTest, AcceptingSendsOnceShowsSuccessAndReloads)
{
    serveLists({help(61, "需要陪同就医", 41)}, {}, {});
    // The delay keeps the acceptance running while the disabled button and the second attempt are
    // checked.
    server.on("POST", "/content/helps/61/processInstances", envelope().after(150ms));
    openLoaded(u"acceptButton"_s);
    const int loads = listLoads();
    tap("acceptButton");
    EXPECT_FALSE(isEnabled("acceptButton"));
    // Goes straight to the controller, past the disabled button, so it tests the controller's own
    // guard against a second send.
    controller().acceptHelp(u"61"_s); // a second tap while it runs
    ASSERT_TRUE(waitUntil([&] { return listLoads() >= loads + 3; }, 3s));
    EXPECT_EQ(server.requestsTo("POST", "/content/helps/61/processInstances").size(), 1);
    EXPECT_TRUE(snackbars().contains(u"成功|您已成功接受该求助！"_s));
}

TEST_F(HelpManagementTest, AnAcceptanceTheServerRefusesShowsTheRefusalNotSuccess)
{
    serveLists({help(61, "需要陪同就医", 41)}, {}, {});
    server.on("POST", "/content/helps/61/processInstances", businessError(409, "已接受该求助"));
    openLoaded(u"acceptButton"_s);
    const int loads = listLoads();
    tap("acceptButton");
    ASSERT_TRUE(waitUntil([&] { return !controller().isAccepting(); }, 3s));
    // Leaves time for a late success message or a reload. The exact comparisons below would miss
    // either one if they ran as soon as the accepting flag fell.
    spin(700ms);
    // The whole history is compared, so a success message next to the refusal fails too.
    EXPECT_EQ(snackbars(), QStringList{u"操作失败|接受求助时发生错误: Exception: 接受求助失败: 已接受该求助"_s});
    EXPECT_EQ(listLoads(), loads);
    EXPECT_TRUE(isEnabled("acceptButton"));
}

} // namespace
