// The processing of one help request against the loopback server, acting
// for organisation 34: assigning, starting and completing items with the
// server's refusals, the record text across a refresh, and the retry after
// the instance was not found.
#include "features/help_processing/work_in_progress_detail_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "models/help/help_item_model.h"
#include "route_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

const QString kItems = u"/content/helps/61/processInstances/5/items"_s;

QJsonObject record(qint64 id, const QString& status, const QJsonObject& extra = {})
{
    QJsonObject i{{"id", id},
                  {"createTime", "2026-03-04T09:05:00Z"},
                  {"updateTime", "2026-03-04T09:05:00Z"},
                  {"creatorId", 7},
                  {"type", "NORMAL"},
                  {"status", status},
                  {"signed", false},
                  {"helpId", 61},
                  {"helpProcessInstanceId", 5}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        i.insert(it.key(), it.value());
    return i;
}

class HelpProcessingTest : public WorkActivityTest
{
protected:
    void serveInstance()
    {
        server.on("GET", "/content/helps/61/processInstances",
                  envelope(pageOf({QJsonObject{{"id", 5},
                                               {"createTime", "2026-03-04T09:05:00Z"},
                                               {"updateTime", "2026-03-04T09:05:00Z"}}})));
    }
    void serveItems(const QJsonArray& items) { server.on("GET", kItems, envelope(items)); }
    void openHelp()
    {
        const HelpItemModel help = HelpItemModel::fromJson(QJsonObject{{"id", 61},
                                                                       {"createTime", "2026-03-04T09:05:00Z"},
                                                                       {"updateTime", "2026-03-04T09:05:00Z"},
                                                                       {"content", "需要陪同就医"}});
        open(Routes::workInProgressDetail(), QVariantMap{{"helpItem", QVariant::fromValue(help)}});
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 3s));
        settle();
    }
    WorkInProgressDetailController& controller() const { return controllerOf<WorkInProgressDetailController>(); }
    QList<QJsonObject> bodies(const QByteArray& method, const QString& path) const { return bodiesTo(method, path); }
    QString fieldText() const { return shownItem("recordField")->property("text").toString(); }
    void typeRecord(const QString& text)
    {
        QQuickItem* field = shownItem("recordField");
        ASSERT_NE(field, nullptr);
        field->setProperty("text", text);
        settle();
    }
};

TEST_F(HelpProcessingTest, AssigningAProcessorSendsTheChosenStaffMember)
{
    serveInstance();
    serveItems({record(11, "INIT")});
    server.on("GET", "/tenants/34/staffs",
              envelope(pageOf({QJsonObject{{"id", 1}, {"tenantId", 34}, {"userId", 9}, {"nickname", "王美玲"}}})));
    server.on("POST", kItems + "/11/processors", envelope());
    openHelp();
    ASSERT_EQ(controller().itemCount(), 1) << snackbars().join("\n").toStdString();
    ASSERT_EQ(controller().processItems()->count(), 1);
    EXPECT_EQ(textOf("processorLine"), "未分配處理人");
    EXPECT_FALSE(isShown("startButton"));

    click(shownItem("assignButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("staff_9") != nullptr; }, 3s)) << snackbars().join("\n").toStdString();
    serveItems({record(11, "INIT", {{"processorId", 9}})});
    // The list has room for its rows, and a click on one closes the dialog
    // and sends the choice.
    EXPECT_GE(shownItem("staffList")->height(), shownItem("staff_9")->height());
    click(shownItem("staff_9"));
    ASSERT_TRUE(waitUntil([&] { return !controller().isAssigningProcessor(); }, 3s));
    ASSERT_EQ(bodies("POST", kItems + "/11/processors").size(), 1);
    EXPECT_EQ(bodies("POST", kItems + "/11/processors").first(), (QJsonObject{{"processorId", 9}}));
    EXPECT_TRUE(snackbars().contains(u"成功|处理人已成功分配，正在刷新..."_s));
    EXPECT_TRUE(isShown("startButton"));
    EXPECT_EQ(textOf("processorLine"), "處理人: 用戶ID: 9");
}

TEST_F(HelpProcessingTest, ChangesTheServerRefusesShowTheRefusalInsteadOfSuccess)
{
    serveInstance();
    serveItems({record(11, "INIT", {{"processorId", 9}}), record(12, "IN_PROGRESS")});
    server.on("POST", kItems + "/11/processors", businessError(403, "无权操作"));
    server.on("PUT", kItems + "/11", businessError(409, "状态不允许"));
    server.on("PUT", kItems + "/12", businessError(409, "状态不允许"));
    openHelp();

    struct Case
    {
        std::function<void()> act;
        QString snackbar;
    };
    const std::vector<Case> cases{
        {[&] { controller().assignProcessor("11", "9"); },
         u"操作失败|分配处理人时发生错误: Exception: 指派处理人失败: 无权操作"_s},
        {[&] { controller().updateItemStatus("11", "IN_PROGRESS"); },
         u"操作失败|更新状态时发生错误: Exception: 更新处理状态失败: 状态不允许"_s},
        {[&] {
             typeRecord(u"已陪同"_s);
             click(shownItem("completeButton"));
         },
         u"操作失败|更新状态时发生错误: Exception: 更新处理状态失败: 状态不允许"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snackbar.toStdString());
        Feedback::instance().clearHistory();
        c.act();
        ASSERT_TRUE(waitUntil([&] { return !controller().cardBusy(); }, 3s));
        spin(100ms);
        EXPECT_EQ(snackbars(), QStringList{c.snackbar});
    }
    // A refused completion keeps what was typed.
    EXPECT_EQ(fieldText(), u"已陪同"_s);
}

TEST_F(HelpProcessingTest, StartingAndCompletingSendTheStatusAndTheTrimmedRecord)
{
    serveInstance();
    serveItems({record(11, "INIT", {{"processorId", 9}}), record(12, "IN_PROGRESS")});
    server.on("PUT", kItems + "/11", envelope().after(100ms));
    server.on("PUT", kItems + "/12", envelope());
    openHelp();

    click(shownItem("startButton"));
    // While it runs every card's start, complete and processor buttons wait.
    EXPECT_FALSE(isEnabled("completeButton"));
    EXPECT_FALSE(shownItem("startButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !controller().isUpdatingStatus(); }, 3s));
    ASSERT_EQ(bodies("PUT", kItems + "/11").size(), 1);
    EXPECT_EQ(bodies("PUT", kItems + "/11").first(),
              (QJsonObject{{"toStatus", "IN_PROGRESS"}, {"resources", QJsonArray{}}}));
    EXPECT_TRUE(snackbars().contains(u"成功|状态已更新为: IN_PROGRESS, 正在刷新..."_s));

    // A blank record is refused before anything is sent.
    Feedback::instance().clearHistory();
    typeRecord(u"   "_s);
    click(shownItem("completeButton"));
    EXPECT_EQ(snackbars(), QStringList{u"提示|請填寫處理記錄內容先可以完成事項"_s});
    EXPECT_TRUE(server.requestsTo("PUT", kItems + "/12").isEmpty());

    typeRecord(u"  已陪同复诊  "_s);
    click(shownItem("completeButton"));
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("PUT", kItems + "/12").isEmpty(); }, 3s));
    EXPECT_EQ(bodies("PUT", kItems + "/12").first(),
              (QJsonObject{{"toStatus", "ACCEPTED"}, {"resources", QJsonArray{}}, {"content", "已陪同复诊"}}));
}

TEST_F(HelpProcessingTest, TypedRecordTextSurvivesARefreshUnlessTheItemChangedOnTheServer)
{
    serveInstance();
    serveItems({record(12, "IN_PROGRESS")});
    openHelp();
    typeRecord(u"已电话联系"_s);

    const int loads = int(server.requestsTo("GET", kItems).size());
    tap("refreshButton");
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", kItems).size() > loads; }, 3s));
    settle();
    EXPECT_EQ(fieldText(), u"已电话联系"_s);

    serveItems({record(12, "IN_PROGRESS", {{"updateTime", "2026-03-04T10:00:00Z"}, {"content", "同事已填写"}})});
    tap("refreshButton");
    ASSERT_TRUE(waitUntil([&] { return fieldText() == u"同事已填写"_s; }, 3s));
}

TEST_F(HelpProcessingTest, RetryAfterNoProcessInstanceLooksTheInstanceUpAgain)
{
    server.on("GET", "/content/helps/61/processInstances", envelope(pageOf({})));
    openHelp();
    EXPECT_TRUE(isShown("errorState"));
    EXPECT_EQ(textOf("errorText"), u"加载初始化数据失败: Exception: 未找到该求助的处理实例。"_s);
    EXPECT_TRUE(snackbars().contains(u"加载失败|加载初始化数据失败: Exception: 未找到该求助的处理实例。"_s));
    EXPECT_FALSE(isShown("addRecordFab"));

    serveInstance();
    serveItems({record(11, "COMPLETED")});
    tap("retryButton");
    ASSERT_TRUE(waitUntil([&] { return controller().itemCount() == 1 && !controller().isLoading(); }, 3s));
    settle();
    EXPECT_EQ(server.requestsTo("GET", "/content/helps/61/processInstances").size(), 2);
    EXPECT_FALSE(isShown("errorState"));
    // The successful load cleared the error, so the add button is back.
    EXPECT_TRUE(isShown("addRecordFab"));
}

} // namespace
