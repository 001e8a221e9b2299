// The processing of one help request against the loopback server, acting
// for organisation 34: assigning, starting and completing items with the
// server's refusals, the record text across a refresh, and the retry after
// the instance was not found.
#include "features/help_processing/work_in_progress_detail_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "models/help/help_item_model.h"
#include "route_names.h"

#include "support/pictures.h"

#include "platform/async/detached.h"
#include "platform/media/media_picker.h"
#include "support/model_check.h"
#include "support/served_object_store.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// Help 61 and instance 5 match the ids in task(), record() and serveInstance(). GET lists the
// items and POST adds one; an item id appended to the path addresses that single item.
const QString kItems = u"/content/helps/61/processInstances/5/items"_s;

/// A signature task of item `item`, as the server lists it.
QJsonObject task(qint64 id, qint64 item, const QString& role, bool mine, bool isSigned, const QString& picture = {})
{
    // User 7 is the acting user here and 9 is somebody else. `mine` and `isSigned` are
    // independent, so a test can build each combination of owner and state.
    QJsonObject t{{"id", id},
                  {"signIdType", role},
                  {"signUserId", mine ? 7 : 9},
                  {"signUserIdType", "USER"},
                  {"signed", isSigned},
                  {"mine", mine},
                  {"helpId", 61},
                  {"helpProcessInstanceId", 5},
                  {"helpProcessInstanceItemId", item},
                  {"helpSignatureId", 1}};
    // Left out when no picture is given, which allows a task that is signed but has nothing to
    // show.
    if (!picture.isEmpty()) t.insert("signResource", QJsonObject{{"type", "IMAGE"}, {"uri", picture}});
    return t;
}

// Starts from a plain unsigned NORMAL item, and `extra` then adds or overrides fields. For example
// {{"type", "FINISH"}} replaces NORMAL, because inserting an existing key overwrites its value.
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
    // The page has to find this instance first: its id 5 is part of the path from which the items
    // are read.
    void serveInstance()
    {
        server.on("GET", "/content/helps/61/processInstances",
                  envelope(pageOf({QJsonObject{{"id", 5},
                                               {"createTime", "2026-03-04T09:05:00Z"},
                                               {"updateTime", "2026-03-04T09:05:00Z"}}})));
    }
    // Called again in the middle of a test, it plays a change on the server, which the page sees
    // only at its next fetch. Call it before the action that triggers that fetch.
    void serveItems(const QJsonArray& items) { server.on("GET", kItems, envelope(items)); }
    void openHelp()
    {
        const HelpItemModel help = HelpItemModel::fromJson(QJsonObject{{"id", 61},
                                                                       {"createTime", "2026-03-04T09:05:00Z"},
                                                                       {"updateTime", "2026-03-04T09:05:00Z"},
                                                                       {"content", "需要陪同就医"}});
        // The page receives the whole help model as its argument, not just an id, so the model is
        // built from the same kind of JSON the server sends.
        open(Routes::workInProgressDetail(), QVariantMap{{"helpItem", QVariant::fromValue(help)}});
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 3s));
        settle();
    }
    WorkInProgressDetailController& controller() const { return controllerOf<WorkInProgressDetailController>(); }
    QList<QJsonObject> bodies(const QByteArray& method, const QString& path) const { return bodiesTo(method, path); }
    QString fieldText() const { return shownItem("recordField")->property("text").toString(); }
    // A hash lookup with value() gives an empty list for an unknown item, so an item without an
    // entry and one with no tasks look alike here. Use contains() where the difference matters.
    QStringList taskIds(const QHash<qint64, QList<SignatureTask>>& tasks, qint64 item) const
    {
        QStringList out;
        for (const SignatureTask& t : tasks.value(item))
            out << QString::number(t.id);
        return out;
    }
    // Names such as signButton_1 can occur in several cards, so the search starts inside the card
    // of the given item. The result is null when either the card or the named child is not there.
    QQuickItem* inCard(const QString& itemId, const QString& name) const
    {
        QQuickItem* card = item("processItem_" + itemId);
        return card ? findItem(card, name) : nullptr;
    }
    // Sets the field's text directly instead of sending keys. It finds the field by name alone, so
    // the tests that use it serve just one item in progress. It returns void because ASSERT_NE
    // needs that.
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
    const test::ModelCheck items(controller().processItems());
    const test::ModelCheck staff(controller().filteredStaff());
    ASSERT_EQ(controller().itemCount(), 1) << snackbars().join("\n").toStdString();
    ASSERT_EQ(controller().processItems()->count(), 1);
    EXPECT_EQ(textOf("processorLine"), "未分配處理人");
    // An item cannot be started until it has a processor.
    EXPECT_FALSE(isShown("startButton"));

    click(shownItem("assignButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("staff_9") != nullptr; }, 3s)) << snackbars().join("\n").toStdString();
    // Changed before the choice is clicked, so the refresh that follows the assignment already
    // finds the processor. Set after the click, it could lose the race and the old record would be
    // shown.
    serveItems({record(11, "INIT", {{"processorId", 9}})});
    // The list has room for its rows, and a click on one closes the dialog
    // and sends the choice.
    EXPECT_GE(shownItem("staffList")->height(), shownItem("staff_9")->height());
    click(shownItem("staff_9"));
    ASSERT_TRUE(waitUntil([&] { return !controller().isAssigningProcessor(); }, 3s));
    ASSERT_EQ(bodies("POST", kItems + "/11/processors").size(), 1);
    // The id sent is the staff member's userId 9, not the id 1 of the staff entry, and it goes out
    // as a number.
    EXPECT_EQ(bodies("POST", kItems + "/11/processors").first(), (QJsonObject{{"processorId", 9}}));
    EXPECT_TRUE(snackbars().contains(u"成功|处理人已成功分配，正在刷新..."_s));
    EXPECT_TRUE(isShown("startButton"));
    EXPECT_EQ(textOf("processorLine"), "處理人: 用戶ID: 9");
}

TEST_F(HelpProcessingTest, ChangesTheServerRefusesShowTheRefusalInsteadOfSuccess)
{
    serveInstance();
    // Item 11 can be reassigned or started, and item 12 provides the record field and the complete
    // button for the last case.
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
        // Each case compares the whole history, so messages from the case before must be gone.
        Feedback::instance().clearHistory();
        c.act();
        // cardBusy() is waited on for assignments and status changes alike, so one wait serves all
        // three cases.
        ASSERT_TRUE(waitUntil([&] { return !controller().cardBusy(); }, 3s));
        // Time for a wrong second message, such as a success after the refusal, to turn up before
        // the comparison.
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
    // The delay keeps the start running long enough to see the other buttons disabled.
    server.on("PUT", kItems + "/11", envelope().after(100ms));
    server.on("PUT", kItems + "/12", envelope());
    openHelp();

    click(shownItem("startButton"));
    // While it runs every card's start, complete and processor buttons wait.
    EXPECT_FALSE(isEnabled("completeButton"));
    EXPECT_FALSE(shownItem("startButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !controller().isUpdatingStatus(); }, 3s));
    ASSERT_EQ(bodies("PUT", kItems + "/11").size(), 1);
    // Starting sends no content key at all; only completing, further down, carries the record
    // text.
    EXPECT_EQ(bodies("PUT", kItems + "/11").first(),
              (QJsonObject{{"toStatus", "IN_PROGRESS"}, {"resources", QJsonArray{}}}));
    EXPECT_TRUE(snackbars().contains(u"成功|状态已更新为: IN_PROGRESS, 正在刷新..."_s));

    // A blank record is refused before anything is sent.
    Feedback::instance().clearHistory();
    // Spaces only: trimmed, nothing is left, so this counts as blank.
    typeRecord(u"   "_s);
    click(shownItem("completeButton"));
    EXPECT_EQ(snackbars(), QStringList{u"提示|請填寫處理記錄內容先可以完成事項"_s});
    EXPECT_TRUE(server.requestsTo("PUT", kItems + "/12").isEmpty());

    typeRecord(u"  已陪同复诊  "_s);
    click(shownItem("completeButton"));
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("PUT", kItems + "/12").isEmpty(); }, 3s));
    // Completing moves the item to ACCEPTED, not COMPLETED; in the tests below accepted items are
    // the ones whose signatures are fetched. The spaces around the text are gone.
    EXPECT_EQ(bodies("PUT", kItems + "/12").first(),
              (QJsonObject{{"toStatus", "ACCEPTED"}, {"resources", QJsonArray{}}, {"content", "已陪同复诊"}}));
}

TEST_F(HelpProcessingTest, TypedRecordTextSurvivesARefreshUnlessTheItemChangedOnTheServer)
{
    serveInstance();
    serveItems({record(12, "IN_PROGRESS")});
    openHelp();
    typeRecord(u"已电话联系"_s);

    // Taken before the tap, so the wait below can only be met by a new fetch and not by the one
    // that opened the page.
    const int loads = int(server.requestsTo("GET", kItems).size());
    tap("refreshButton");
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", kItems).size() > loads; }, 3s));
    settle();
    EXPECT_EQ(fieldText(), u"已电话联系"_s);

    // This answer has a later updateTime, 10:00 against the 09:05 that record() gives, and a
    // colleague's text. The typed text then gives way to the server's, whereas the unchanged item
    // above left it alone.
    serveItems({record(12, "IN_PROGRESS", {{"updateTime", "2026-03-04T10:00:00Z"}, {"content", "同事已填写"}})});
    tap("refreshButton");
    ASSERT_TRUE(waitUntil([&] { return fieldText() == u"同事已填写"_s; }, 3s));
}

TEST_F(HelpProcessingTest, RetryAfterNoProcessInstanceLooksTheInstanceUpAgain)
{
    // An empty page of instances is a successful answer, so the error comes from the page finding
    // nothing in it.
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
    // One lookup from opening and one from the retry. Fetching only the items again could not
    // work, since their path needs the instance id that the first attempt never got.
    EXPECT_EQ(server.requestsTo("GET", "/content/helps/61/processInstances").size(), 2);
    EXPECT_FALSE(isShown("errorState"));
    // The successful load cleared the error, so the add button is back.
    EXPECT_TRUE(isShown("addRecordFab"));
}

TEST_F(HelpProcessingTest, TheButtonsFollowTheLastItemAndWhatIsStillOpen)
{
    serveInstance();
    // The expected state of the page for one list of items; the order of the items matters,
    // because some buttons depend on the last one.
    struct Case
    {
        const char* name;
        QJsonArray items;
        bool addNormal;
        bool createFinish;
        bool completedText;
        bool fab;
    };
    // The pattern answers for whichever item is asked about, as several rows contain accepted
    // items. No tasks come back, so signing plays no part here.
    server.on("GET", "/content/helps/processInstanceItems/:item/signs/items", envelope(QJsonArray{}));
    const QJsonObject finish{{"type", "FINISH"}};
    // In these rows a normal record can be added once there are items and none is a FINISH item.
    // The finish item also needs each item to be ACCEPTED or COMPLETED. The floating button looks
    // at the last item only, showing when that is COMPLETED or there is none. In "one not
    // started", INIT on item 11 blocks the finish item, yet the floating button shows because item
    // 12 is COMPLETED.
    const QList<Case> cases{
        {"no items", {}, false, false, false, true},
        {"one still open", {record(11, "COMPLETED"), record(12, "IN_PROGRESS")}, true, false, false, false},
        {"one not started", {record(11, "INIT"), record(12, "COMPLETED")}, true, false, false, true},
        {"all done", {record(11, "ACCEPTED"), record(12, "COMPLETED")}, true, true, false, true},
        {"finish item waiting", {record(11, "COMPLETED"), record(12, "ACCEPTED", finish)}, false, false, true, false},
        {"finish item done", {record(11, "COMPLETED"), record(12, "COMPLETED", finish)}, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveItems(c.items);
        openHelp();
        EXPECT_EQ(controller().canAddNormalItem(), c.addNormal);
        EXPECT_EQ(controller().canCreateFinishItem(), c.createFinish);
        EXPECT_EQ(isShown("addNormalButton"), c.addNormal);
        EXPECT_EQ(isShown("createFinishButton"), c.createFinish);
        EXPECT_EQ(isShown("completedText"), c.completedText);
        EXPECT_EQ(isShown("addRecordFab"), c.fab);
        EXPECT_EQ(isShown("noRecordsText"), c.items.isEmpty());
        // Each row opens a page of its own. Going back to the dashboard first keeps the former
        // page, with its buttons and texts, out of the next row's checks.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

TEST_F(HelpProcessingTest, TasksSplitIntoTheUsersOwnToSignAndTheSignaturesGiven)
{
    serveInstance();
    serveItems({record(11, "ACCEPTED"), record(12, "ACCEPTED", {{"signed", true}}), record(13, "IN_PROGRESS")});
    server.on("GET", "/help/sign/:name", pngReply());
    const QString sign = server.baseUrl() + "/help/sign/";
    // Four combinations: 101 is the user's own and unsigned, 102 another's and unsigned, 103
    // another's and signed with a picture, 104 the user's own and signed without one. Only 101 is
    // to be signed and only 103 is shown as given; 102 and 104 belong to neither list.
    server.on("GET", "/content/helps/processInstanceItems/11/signs/items",
              envelope(QJsonArray{task(101, 11, "PROCESSOR", true, false), task(102, 11, "PUBLISHER", false, false),
                                  task(103, 11, "TAKER", false, true, sign + "103.png"),
                                  task(104, 11, "AUDITOR", true, true)}));
    server.on("GET", "/content/helps/processInstanceItems/12/signs/items",
              envelope(QJsonArray{task(105, 12, "PUBLISHER", false, true, sign + "105.png")}));
    openHelp();
    // Only accepted items have tasks to fetch.
    EXPECT_TRUE(server.requestsTo("GET", "/content/helps/processInstanceItems/13/signs/items").isEmpty());
    // To sign: the user's own, unsigned; given: signed with a picture.
    EXPECT_EQ(taskIds(controller().pendingSignatureTasks(), 11), QStringList{"101"});
    EXPECT_EQ(taskIds(controller().completedSignatures(), 11), QStringList{"103"});
    // Item 12 must have no entry at all, which an empty result from taskIds() would not prove.
    EXPECT_FALSE(controller().pendingSignatureTasks().contains(12));
    EXPECT_EQ(taskIds(controller().completedSignatures(), 12), QStringList{"105"});

    EXPECT_EQ(inCard("11", "signButton_1")->property("text").toString(), "以 求助處理人 身份簽字");
    // The card has two unsigned tasks, 101 and 102, but only the user's own gets a button.
    EXPECT_EQ(inCard("11", "signButton_2"), nullptr);
    EXPECT_EQ(inCard("11", "signerLine")->property("text").toString(), "簽名人: [求助接取人] (用戶ID: 9)");
    // The closing text stays hidden as long as the user still has a signature to give.
    EXPECT_FALSE(inCard("11", "acceptedText")->isVisible());
    // Nothing left to sign: completed, since the item is signed.
    EXPECT_EQ(inCard("12", "acceptedText")->property("text").toString(), "此事項已完成");
    // The signature is not kept in any cache, and shows whole on a tap.
    QQuickItem* picture = inCard("12", "signaturePicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->property("cacheable").toBool());
    click(inCard("12", "signatureBox"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("viewerPicture") != nullptr; }, 3s));
    QObject* viewer = inCard("12", "signatureViewerLoader")->property("item").value<QObject*>();
    ASSERT_NE(viewer, nullptr);
    // The picture can be shrunk to 0.8 of its size and enlarged four times. The backdrop's alpha
    // of 220 out of 255 lets a little of the page show through.
    EXPECT_DOUBLE_EQ(viewer->property("minimumScale").toReal(), 0.8);
    EXPECT_DOUBLE_EQ(viewer->property("maximumScale").toReal(), 4.0);
    EXPECT_EQ(viewer->property("backdrop").value<QColor>().alpha(), 220);
    EXPECT_FALSE(shownItem("viewerPicture")->property("cacheable").toBool());
    QMetaObject::invokeMethod(viewer, "close");
    waitForPopupsToClose();
}

TEST_F(HelpProcessingTest, SigningTheFinishItemClosesThePageWithRefresh)
{
    serveInstance();
    const QJsonObject finish{{"type", "FINISH"}};
    serveItems({record(11, "COMPLETED"), record(12, "ACCEPTED", finish)});
    server.on("GET", "/content/helps/processInstanceItems/12/signs/items",
              envelope(QJsonArray{task(201, 12, "PROCESSOR", true, false)}));
    // The handler itself switches the items to completed and signed, so the change happens exactly
    // when the signature arrives. A fetch before that sees the item waiting, and one after it sees
    // the help done.
    server.on("PUT", "/content/helps/sign/items/201", [&](const RecordedRequest&) {
        serveItems({record(11, "COMPLETED"), record(12, "COMPLETED", {{"type", "FINISH"}, {"signed", true}})});
        return envelope();
    });
    server.on("GET", "/content/helps", envelope(QJsonArray{}));
    // Opened from help management, which waits for the page's result.
    open(Routes::helpManagement());
    const HelpItemModel help = HelpItemModel::fromJson(QJsonObject{{"id", 61},
                                                                   {"createTime", "2026-03-04T09:05:00Z"},
                                                                   {"updateTime", "2026-03-04T09:05:00Z"},
                                                                   {"content", "需要陪同就医"}});
    const QVariantMap argument{{"helpItem", QVariant::fromValue(help)}};
    // What the page handed back and whether it has returned yet. The flag is separate because an
    // empty result would look the same as none so far.
    struct Outcome
    {
        QVariant result;
        bool returned = false;
    };
    // Shared with the coroutine, which may still be waiting if a failed assertion ends the test
    // early; a plain local would be gone by then.
    auto outcome = std::make_shared<Outcome>();
    // Takes everything as parameters and captures nothing. A coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, which may not last as long.
    auto opened = [](std::shared_ptr<Outcome> into, QVariantMap argument) -> QCoro::Task<> {
        into->result = co_await Router::instance().toNamed(Routes::workInProgressDetail(), argument);
        into->returned = true;
    };
    // toNamed() completes only when the opened page closes, so it runs detached while the test
    // goes on to work in that page.
    runDetached(opened(outcome, argument), "processing page");
    // Waits for the card as well as for the loading flag, which on its own could be read before
    // loading has started.
    ASSERT_TRUE(waitUntil([&] { return item("processItem_12") != nullptr && !controller().isLoading(); }, 5s));
    settle();

    click(inCard("12", "signButton_1"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::signature(); }, 3s));
    settle();
    spin(400ms); // the page's slide-in
    // A stroke on the pad, which takes no empty signature.
    QQuickItem* pad = item("signaturePad");
    ASSERT_NE(pad, nullptr);
    // Turns fractions of the pad's width and height into window positions, so the stroke fits
    // whatever size the pad has.
    const auto at = [&](qreal fx, qreal fy) {
        return pad->mapToScene(QPointF(pad->width() * fx, pad->height() * fy)).toPoint();
    };
    QTest::mousePress(app->window(), Qt::LeftButton, Qt::NoModifier, at(0.2, 0.5));
    // Ten steps of 0.06 take the stroke from 0.2 to 0.8 of the width, swinging between 0.6 and 0.4
    // of the height. The first point is (0.26, 0.6) and the last (0.8, 0.4).
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(app->window(), at(0.2 + 0.06 * i, 0.5 + (i % 2 ? 0.1 : -0.1)), 5);
    QTest::mouseRelease(app->window(), Qt::LeftButton, Qt::NoModifier, at(0.8, 0.5));
    settle();
    tap("submitButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::workInProgressDetail(); }, 3s));
    const QList<QJsonObject> sent = bodiesTo("PUT", "/content/helps/sign/items/201");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0]["signContent"].toString().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return snackbars().contains(u"成功|签名已成功提交！"_s); }, 3s));
    // The help is done: the page says so and, after a pause, closes with "refresh".
    ASSERT_TRUE(waitUntil([&] { return snackbars().contains(u"求助已完成|此求助的所有流程均已完成。"_s); }, 3s));
    // The page must still be open when the message appears, so that the user can read it. This has
    // to be checked before the wait for the result.
    EXPECT_FALSE(outcome->returned);
    ASSERT_TRUE(waitUntil([&] { return outcome->returned; }, 4s));
    EXPECT_EQ(outcome->result.toString(), "refresh");
    EXPECT_EQ(Router::instance().currentRoute(), Routes::helpManagement());
}

TEST_F(HelpProcessingTest, ANormalAndAFinishRecordAreAddedWithTheirFiles)
{
    serveInstance();
    // A single completed normal item is a state in which both the normal and the finish button are
    // offered.
    serveItems({record(11, "COMPLETED")});
    server.on("POST", kItems, envelope());
    const QString picture = QDir(dir.path()).filePath("visit.png");
    // A real file on disk, because the picker's answer is a local file URL whose content is then
    // uploaded.
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    openHelp();

    struct Case
    {
        const char* button;
        QString type;
        QString snackbar;
    };
    for (const Case& c : {Case{"addNormalButton", "NORMAL", u"成功|处理记录已添加"_s},
                          Case{"createFinishButton", "FINISH", u"成功|已创建结束事项，流程即将完成"_s}}) {
        SCOPED_TRACE(c.button);
        // Without this, the second case would find the first case's POST and compare the wrong
        // body.
        server.clearRequests();
        Feedback::instance().clearHistory();
        // Pressed as the keyboard would: the floating button may lie over it.
        ASSERT_NE(shownItem(c.button), nullptr);
        QMetaObject::invokeMethod(shownItem(c.button), "clicked");
        spin(400ms); // the dialog's opening
        QQuickItem* text = shownItem("recordDialogText");
        ASSERT_NE(text, nullptr);
        // In the second case this also proves that the text of the first record was not carried
        // over.
        EXPECT_EQ(text->property("text").toString(), "") << "every opening starts empty";
        // A blank text keeps the dialog.
        text->setProperty("text", "   ");
        click(shownItem("recordSubmitButton"));
        EXPECT_TRUE(snackbars().contains(u"提示|內容不能為空"_s));
        ASSERT_NE(shownItem("recordDialogText"), nullptr);

        click(shownItem("pickPicturesButton"));
        ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s));
        // Answers the picker in the user's place. The answer carries the id of the request it
        // belongs to, so that request must be open first.
        MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, {QUrl::fromLocalFile(picture)});
        ASSERT_TRUE(waitUntil([&] { return shownItem("draftFile_1") != nullptr; }, 2s));
        text->setProperty("text", " 上门探访 ");
        click(shownItem("recordSubmitButton"));
        waitForPopupsToClose();
        ASSERT_TRUE(waitUntil([&] { return !bodiesTo("POST", kItems).isEmpty(); }, 5s));
        ASSERT_TRUE(waitUntil([&] { return snackbars().contains(c.snackbar); }, 3s));
        const QJsonObject body = bodiesTo("POST", kItems).first();
        EXPECT_EQ(body["type"].toString(), c.type);
        // Unlike the text of an item being completed, which is trimmed, a new record keeps its
        // outer spaces. They are dropped only for the check that it is not blank.
        EXPECT_EQ(body["content"].toString(), " 上门探访 ") << "sent as typed";
        const QJsonArray resources = body["resources"].toArray();
        ASSERT_EQ(resources.size(), 1);
        EXPECT_EQ(resources[0].toObject()["originalName"].toString(), "visit.png");
        // The file itself went to the object store; the body sent to the server only lists it
        // under resources.
        EXPECT_FALSE(store.attempts().isEmpty());
        // And the list is fetched again.
        EXPECT_TRUE(waitUntil([&] { return !server.requestsTo("GET", kItems).isEmpty(); }, 3s));
        settle();
        // Otherwise the upload check of the next case would be met by this case's upload.
        store.clearAttempts();
    }
}

/// With the object store under this test's server, so that a picture named
/// by its path loads.
class ProcessorPictureTest : public HelpProcessingTest
{
protected:
    // The object store is set up ahead of the rest of the fixture. The base SetUp must be called
    // by hand, since an override replaces it.
    void SetUp() override
    {
        serveObjectStore(server, chatSocketUrl);
        HelpProcessingTest::SetUp();
    }
};

TEST_F(ProcessorPictureTest, AStaffMembersAvatarPathShowsFromTheObjectStore)
{
    serveInstance();
    serveItems({record(11, "INIT")});
    server.on("GET", "/tenants/34/staffs",
              envelope(pageOf({QJsonObject{
                  {"id", 1}, {"tenantId", 34}, {"userId", 9}, {"nickname", "王美玲"}, {"avatarUri", "/avatars/9.png"}}})));
    openHelp();
    click(shownItem("assignButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("staff_9") != nullptr; }, 3s));
    // The avatar was given as /avatars/9.png with no host, so a request under /store shows that
    // the path was resolved against the object store.
    EXPECT_TRUE(server.waitForRequestsTo("GET", "/store/avatars/9.png"));
}

TEST_F(HelpProcessingTest, TheStaffChoiceFiltersByNicknameInAnyCase)
{
    serveInstance();
    serveItems({record(11, "INIT")});
    // The third member has no nickname and a user id above 2^53, about 9.007e15, where a double
    // can no longer hold each integer. Going through qint64 keeps the last digits, 011, intact.
    server.on("GET", "/tenants/34/staffs",
              envelope(pageOf({QJsonObject{{"id", 1}, {"tenantId", 34}, {"userId", 9}, {"nickname", "Wong Mei Ling"}},
                               QJsonObject{{"id", 2}, {"tenantId", 34}, {"userId", 10}, {"nickname", "陈大文"}},
                               QJsonObject{{"id", 3}, {"tenantId", 34}, {"userId", QJsonValue(qint64(1790000000000000011))}}})));
    openHelp();
    click(shownItem("assignButton"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("staff_9") != nullptr; }, 3s));
    // Tries the ids in a fixed order, so the result can be compared directly with the list in each
    // case.
    const auto shown = [&] {
        QStringList out;
        for (const QString id : {"9", "10", "1790000000000000011"})
            if (shownItem("staff_" + id)) out << id;
        return out;
    };
    struct Case
    {
        QString query;
        QStringList ids;
    };
    // "MEI" finds "Wong Mei Ling" whatever the case, and "未知" finds the member without a nickname,
    // so the text shown in its place is searched too. The query is not trimmed: "  mei" begins
    // with two spaces while the nickname has one before "Mei", so nothing matches.
    for (const Case& c : {Case{"", {"9", "10", "1790000000000000011"}}, Case{"MEI", {"9"}}, Case{"大", {"10"}},
                          Case{"未知", {"1790000000000000011"}}, Case{"  mei", {}}, Case{"xyz", {}}}) {
        SCOPED_TRACE(c.query.toStdString());
        controller().setStaffSearchText(c.query);
        settle();
        EXPECT_EQ(shown(), c.ids);
        // The note that no staff was found shows exactly when the list is empty.
        EXPECT_EQ(shownItem("noStaffText") != nullptr, c.ids.isEmpty());
    }
    // The last query left no rows, so the filter is cleared to bring back the row examined next.
    controller().setStaffSearchText("");
    settle();
    // A long user id stays whole on its line.
    QQuickItem* idLine = findItem(shownItem("staff_1790000000000000011"), "staffUserId");
    ASSERT_NE(idLine, nullptr);
    EXPECT_EQ(idLine->property("text").toString(), "用戶ID: 1790000000000000011");
    EXPECT_LE(idLine->property("lineCount").toInt(), 2);
    click(shownItem("assignCancelButton"));
}

} // namespace
