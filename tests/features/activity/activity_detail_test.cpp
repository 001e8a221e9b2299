// The activity detail and the code scanner against the loopback server:
// the route's argument forms, the sign-up window and button, the stages,
// one tap one request, and check-in and write-off by a code that the
// scanner reads from generated frames on its worker thread.
#include "features/activity/activity_code.h"
#include "features/activity/activity_detail_controller.h"
#include "features/activity/scanner_controller.h"
#include "features/auth/auth_fixture.h"
#include "platform/camera/camera_scanner.h"
#include "platform/camera/code_decoder.h"
#include "platform/camera/generated_frame_source.h"
#include "platform/camera/picture_frame_source.h"
#include "platform/async/detached.h"
#include "platform/i18n/translations.h"
#include "route_names.h"
#include "services/language_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QVideoSink>

#include <atomic>
#include <thread>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// The served paths and the scanned codes spell this id out as 15, so they have to change together
// with it.
constexpr qint64 kActivity = 15;

// Milliseconds are kept so that a window's end written from the clock's time reads back as the
// same instant. The cases that open or close exactly now depend on that.
QString iso(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The server's handlers read this fixture's fields when a request comes, not when they are set up.
// A test can therefore change the record, the sessions or the statuses at any point, and the next
// fetch answers with the new values.
class ActivityDetailTest : public AppPagesTest
{
protected:
    // The sign-in and dashboard replies are in place before the app launches. The recorded
    // requests are cleared last, so a test's counts begin at zero and hold nothing of the launch
    // or the sign-in.
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/contents/recommendations", envelope(pageOf({})));
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        const QDateTime now = clock->now();
        detail = QJsonObject{{"id", kActivity},
                             {"title", "长者健康讲座"},
                             {"content", "两场内容相同"},
                             {"ageLow", 60},
                             {"signUpStartTime", iso(now.addDays(-1))},
                             {"signUpEndTime", iso(now.addDays(1))}};
        // The three sessions differ in their fees: 11 is free, 12 costs 50 HKD and 13 costs 12.5
        // CNY. Several tests rely on these ids and amounts.
        sessions = QJsonArray{sessionJson(11, false), sessionJson(12, true, 50, "HKD"), sessionJson(13, true, 12.5, "CNY")};
        server.on("GET", "/content/activities/15", [this](const RecordedRequest&) { return envelope(detail); });
        server.on("GET", "/content/activities/15/items", [this](const RecordedRequest&) {
            // The pause applies to the refusal as well as to the list, so either reply can be held
            // back while a test looks at the page.
            return (sessionsRefused ? businessError("500", "场次查询失败") : envelope(sessions)).after(sessionsPause);
        });
        server.on("GET", "/personal/activities/signups", [this](const RecordedRequest& r) {
            const QString item = r.queryValue("activityItemId").value_or("");
            // A session without an entry in signUpStatus gets an error. Leaving its id out is how
            // a test makes one look-up fail while the others succeed.
            if (!signUpStatus.contains(item)) return businessError("500", "查询失败");
            return envelope(QJsonObject{{"id", 1}, {"status", signUpStatus.value(item)}});
        });
        // The delay keeps the sign-up in flight long enough for a test to tap again before the
        // reply comes.
        server.on("POST", "/content/activities/15/signUps", envelope().after(1500ms));
        server.on("POST", "/content/activities/15/checkIns", envelope());
        server.on("POST", "/content/activities/15/writeOffs", envelope());
        auto factory = std::make_unique<FrameSourceFactory>();
        // The code and the interval are read when a source is made, so scanWillRead has to be
        // called before the scanner opens. A later call does not change a source that already
        // exists.
        factory->make = [this] { return std::make_unique<GeneratedFrameSource>(scanCode, scanInterval); };
        ServiceRegistry::instance().putPermanent(std::move(factory));
        server.clearRequests();
    }

    static QJsonObject sessionJson(qint64 id, bool fee, double amount = 0, const char* currency = nullptr)
    {
        QJsonObject s{{"id", id},
                      {"startTime", "2026-06-01T02:00:00Z"},
                      {"endTime", "2026-06-01T04:00:00Z"},
                      {"locationDetail", "社区中心礼堂"},
                      {"participantLimit", id == 11 ? 0 : 30},
                      {"needFee", fee}};
        // An amount of 0 and a missing currency are left out of the JSON altogether, which gives
        // the page a session that needs a fee but does not say how much.
        if (amount > 0) s.insert("feeAmount", amount);
        if (currency) s.insert("feeCurrencyUnit", currency);
        return s;
    }

    /// Signed up, with these stages.
    void attend(const QJsonArray& items)
    {
        // This changes what the server will say, not what the page holds. The page shows it after
        // its next successful load.
        detail.insert("attended", true);
        detail.insert("attendItems", items);
    }

    // The look-up's result is dereferenced unchecked, so the controller must already be
    // registered. Tests push the page and wait for it before they call this.
    ActivityDetailController& controller() const
    {
        return *ServiceRegistry::instance().find<ActivityDetailController>();
    }

    /// Opens the page and waits for its load.
    void open(const QVariant& argument = QVariant::fromValue(kActivity))
    {
        Router::instance().push(Routes::activityDetail(), argument);
        // The page is awaited first because the next wait reaches through controller(). A failed
        // assertion here returns from this helper but not from the test that called it.
        ASSERT_TRUE(waitUntil(
            [&] { return Router::instance().currentRoute() == Routes::activityDetail() && page(); }, 5s));
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
        settle();
    }

    QString text(QQuickItem* in, const char* name) const
    {
        QQuickItem* i = findItem(in, name);
        // The question mark tells a label that was not found from one that is there with an empty
        // text.
        return i ? i->property("text").toString() : QStringLiteral("?");
    }

    /// The scanner pages get frames holding a QR code of `code` (none for
    /// an empty text), one each `interval`.
    void scanWillRead(const QString& code, std::chrono::milliseconds interval = 30ms)
    {
        scanCode = code;
        scanInterval = interval;
    }

    /// A click on a button of the bottom bar, which takes it only while it is
    /// shown and enabled. (Mouse clicks on the bar do not always reach it
    /// under the offscreen platform.)
    void tapBar(const QString& name)
    {
        QQuickItem* button = item(name);
        ASSERT_NE(button, nullptr);
        // A hidden or disabled button is passed over without a failure. Tests use this to tap a
        // button that should not react and then check that nothing was sent.
        if (button->isVisible() && button->isEnabled()) QMetaObject::invokeMethod(button, "clicked");
        settle();
    }

    /// Taps the scan button and waits until the scan and its request ended.
    void scan()
    {
        // The order of the waits matters: a code that was accepted is followed by a reload, so the
        // loading is awaited after the scan has ended. If the button took no click, both waits can
        // pass at once, and the caller's checks have to notice.
        tapBar("scanButton");
        ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 10s));
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
        settle();
    }

    using Snackbars = QList<QPair<QString, QString>>;
    static Snackbars snackbars() { return Feedback::instance().snackbarHistory(); }

    /// The window as a picture under $NESTVALE_SHOT_DIR, when that is set.
    void shoot(const QString& name)
    {
        const QString target = qEnvironmentVariable("NESTVALE_SHOT_DIR");
        // Without the variable this returns before the pause, so an ordinary run loses no time to
        // pictures.
        if (target.isEmpty()) return;
        spin(300ms);
        app->window()->grabWindow().save(QDir(target).filePath(name + ".png"));
    }

    QJsonObject detail;
    QJsonArray sessions;
    bool sessionsRefused = false;
    /// How long the sessions take to come.
    std::chrono::milliseconds sessionsPause{0};
    // Maps a session's id, as the text used in the query, to the status that its look-up returns.
    QHash<QString, QString> signUpStatus;
    QString scanCode;
    std::chrono::milliseconds scanInterval = 30ms;
};

TEST_F(ActivityDetailTest, EveryArgumentFormFetchesTheActivityByIdAndAnyOtherShowsTheError)
{
    // The old title differs from the one the server sends, so a page that merely showed its
    // argument would be found out.
    const ActivityModel model = ActivityModel::fromJson(QJsonObject{{"id", kActivity}, {"title", "旧标题"}});
    struct Case
    {
        const char* name;
        QVariant argument;
        bool valid;
    };
    // The id counts as a bare number but not as a text or under the key id of a map. Those forms
    // must end in the error without a request.
    const QList<Case> cases{
        {"an id", QVariant::fromValue(kActivity), true},
        {"the record", QVariant::fromValue(model), true},
        {"a map with the record", QVariantMap{{"activity", QVariant::fromValue(model)}}, true},
        {"a map without it", QVariantMap{{"id", kActivity}}, false},
        {"a text", QStringLiteral("15"), false},
        {"nothing", QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and snackbars pile up over the cases, so both are emptied before each page
        // opens. Otherwise the count of one fetch would hold for the first valid case alone.
        server.clearRequests();
        Feedback::instance().clearHistory();
        open(c.argument);
        EXPECT_EQ(server.requestsTo("GET", "/content/activities/15").size(), c.valid ? 1 : 0);
        if (c.valid) {
            // Fetched again: the server's title, not the argument's.
            EXPECT_EQ(textOf("activityTitle"), QStringLiteral("长者健康讲座"));
            EXPECT_EQ(page()->property("title").toString(), QStringLiteral("长者健康讲座"));
            EXPECT_TRUE(snackbars().isEmpty());
        } else {
            EXPECT_EQ(snackbars(), (Snackbars{{"错误", "Exception: 无法加载活动，参数不正确。"}}));
            EXPECT_TRUE(isShown("cannotLoadText"));
            EXPECT_EQ(textOf("cannotLoadText"), tr_(QStringLiteral("cannot_load_activity_info")));
        }
        Router::instance().back();
        settle();
    }
}

TEST_F(ActivityDetailTest, TheSignUpButtonFollowsTheWindowStrictlyInsideItsEnds)
{
    const QDateTime now = clock->now();
    struct Case
    {
        const char* name;
        QJsonValue start;
        QJsonValue end;
        bool open;
    };
    // The button is enabled only when start < now < end. A window that begins or ends exactly now
    // is shut, and so is one that lacks either end. The two exact cases need the fixture's clock
    // to still read this same now when the page looks.
    const QList<Case> cases{
        {"open", iso(now.addSecs(-60)), iso(now.addSecs(60)), true},
        {"not yet open", iso(now.addSecs(60)), iso(now.addDays(2)), false},
        {"closed", iso(now.addDays(-2)), iso(now.addSecs(-60)), false},
        {"opening now", iso(now), iso(now.addDays(2)), false},
        {"closing now", iso(now.addDays(-2)), iso(now), false},
        {"no start", QJsonValue::Undefined, iso(now.addDays(2)), false},
        {"no end", iso(now.addDays(-2)), QJsonValue::Undefined, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by the cases, so both ends are removed first. An undefined end then
        // stays absent instead of keeping the value of the case before.
        detail.remove("signUpStartTime");
        detail.remove("signUpEndTime");
        if (!c.start.isUndefined()) detail.insert("signUpStartTime", c.start);
        if (!c.end.isUndefined()) detail.insert("signUpEndTime", c.end);
        open();
        EXPECT_EQ(controller().canSignUp(), c.open);
        EXPECT_EQ(isEnabled("signUpButton"), c.open);
        EXPECT_EQ(textOf("signUpButton"), tr_(QString::fromLatin1(c.open ? "signup_now" : "not_in_signup_period")));
        // Sessions can be ticked whatever the window.
        EXPECT_TRUE(isShown("sessionCheck"));
        Router::instance().back();
        settle();
    }

    // A window that opens while the page is shown enables the button then.
    detail.insert("signUpStartTime", iso(now.addSecs(30)));
    detail.insert("signUpEndTime", iso(now.addDays(1)));
    open();
    EXPECT_FALSE(isEnabled("signUpButton"));
    // The window opens 30 seconds after now, so 31 seconds put the clock one second inside it. No
    // reload is asked for: the page has to follow the clock by itself.
    clock->advance(31s);
    settle();
    EXPECT_TRUE(isEnabled("signUpButton"));
}

TEST_F(ActivityDetailTest, OneTapSignsUpForTheTickedSessionsOnceAndTheReloadShowsTheStages)
{
    open();
    EXPECT_EQ(textOf("sessionsHeading"), tr_(QStringLiteral("select_session")));
    // Nothing ticked: a hint, and nothing is sent.
    tapBar("signUpButton");
    EXPECT_EQ(snackbars(), (Snackbars{{"提示", "请至少选择一个要报名的场次"}}));
    EXPECT_TRUE(server.requestsTo("POST", "/content/activities/15/signUps").isEmpty());

    // The ticks are kept in the order they were made, not in the order of the sessions. 12 is
    // ticked and unticked again, so 13 and 11 remain, and the request later carries them in that
    // order.
    controller().toggleItemSelection("13");
    controller().toggleItemSelection("11");
    controller().toggleItemSelection("12");
    controller().toggleItemSelection("12");
    settle();
    EXPECT_EQ(controller().selectedItemIds(), (QList<qint64>{13, 11}));

    // The reply takes a while: the second and third taps send nothing.
    attend(QJsonArray{QJsonObject{{"activityItemId", 13}, {"stage", "SIGN_UP"}},
                      QJsonObject{{"activityItemId", 11}, {"stage", "SIGN_UP"}}});
    // The new record and statuses are set before the tap because the reload that follows the
    // sign-up's reply reads them. Set afterwards, they could come too late for it.
    signUpStatus = {{"13", "PENDING"}, {"11", "CONFIRMED"}};
    tapBar("signUpButton");
    EXPECT_TRUE(controller().isSigningUp());
    EXPECT_FALSE(isEnabled("signUpButton"));
    tapBar("signUpButton");
    // This call goes past the disabled button, so it is the controller's own check that has to
    // turn it away while the first request is running.
    controller().signUp();
    ASSERT_TRUE(waitUntil([&] { return !controller().isSigningUp(); }, 5s));
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    // A single body in the list proves that the extra tap and the direct call sent nothing.
    EXPECT_EQ(bodiesTo("POST", "/content/activities/15/signUps"),
              (QList<QJsonObject>{QJsonObject{{"activityItemIds", QJsonArray{13, 11}}}}));
    // The hint about ticking a session is still in the history, so the newest entry is the one
    // compared.
    EXPECT_EQ(snackbars().last(), (QPair<QString, QString>{"成功", "报名成功！请等待组织者确认。"}));

    // Signed up: the stages of the look-ups, the scan button, no check boxes.
    EXPECT_EQ(textOf("sessionsHeading"), tr_(QStringLiteral("my_signup")));
    EXPECT_EQ(text(item("sessionCard_11"), "stageLabel"), tr_(QStringLiteral("stage_confirmed")));
    EXPECT_EQ(text(item("sessionCard_13"), "stageLabel"), tr_(QStringLiteral("stage_pending")));
    EXPECT_FALSE(isShown("sessionCheck"));
    EXPECT_TRUE(isShown("scanButton"));
    EXPECT_FALSE(isShown("signUpButton"));
    const QList<RecordedRequest> lookups = server.requestsTo("GET", "/personal/activities/signups");
    // Each of the two sessions in stage SIGN_UP needs its own look-up, since that stage does not
    // tell pending from confirmed. They go out in the order of attendItems, so 13 comes first.
    ASSERT_EQ(lookups.size(), 2);
    EXPECT_EQ(lookups[0].query, "userRole=ATTENDEE&activityId=15&activityItemId=13&signupUserId=7");
}

TEST_F(ActivityDetailTest, StagesFeesAndAFailedReloadThatKeepsThem)
{
    // 11 is past SIGN_UP and takes its label from the stage itself, so it needs no status. 12 gets
    // its status in small letters and must still count as confirmed. 13 has none, and its failed
    // look-up leaves it without a stage.
    attend(QJsonArray{QJsonObject{{"activityItemId", 11}, {"stage", "CHECK_IN"}},
                      QJsonObject{{"activityItemId", 12}, {"stage", "SIGN_UP"}},
                      QJsonObject{{"activityItemId", 13}, {"stage", "SIGN_UP"}}});
    signUpStatus = {{"12", "confirmed"}}; // 13's look-up fails
    // 14 needs a fee but has neither amount nor currency, and it is not among the attended
    // sessions. Its card falls back to ¥0.00.
    sessions.append(sessionJson(14, true));
    open();
    EXPECT_EQ(text(item("sessionCard_11"), "stageLabel"), tr_(QStringLiteral("stage_checked_in")));
    EXPECT_EQ(text(item("sessionCard_12"), "stageLabel"), tr_(QStringLiteral("stage_confirmed")));
    // Without a stage a signed-up user's session is a plain card with its fee in its currency.
    EXPECT_FALSE(findItem(item("sessionCard_13"), "stageChip")->isVisible());
    EXPECT_EQ(text(item("sessionCard_13"), "sessionFee"), QStringLiteral("¥12.50"));
    EXPECT_EQ(text(item("sessionCard_14"), "sessionFee"), QStringLiteral("¥0.00"));
    EXPECT_EQ(ActivityDetailController::feeText(ActivityItemModel::fromJson(sessionJson(12, true, 50, "HKD"))),
              QStringLiteral("HK$50.00"));
    // A known stage is matched whatever its case and gives a translation key. An unknown one comes
    // back unchanged, capitals included, so the card can still show it.
    EXPECT_EQ(ActivityDetailController::stageKey("paid"), QStringLiteral("stage_paid"));
    EXPECT_EQ(ActivityDetailController::stageKey("Waiting"), QStringLiteral("Waiting"));

    // A reload the server refuses keeps the activity, its sessions and their stages.
    server.on("GET", "/content/activities/15", businessError("500", "服务繁忙"));
    controller().reloadAllData();
    // The first snackbar marks the failed reload. That there is exactly one also shows that 13's
    // failed look-up was not reported to the user.
    ASSERT_TRUE(waitUntil([&] { return snackbars().size() == 1; }, 5s));
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    EXPECT_EQ(snackbars(), (Snackbars{{"错误", "Exception: 获取活动详情失败: 服务繁忙"}}));
    // The two stages are those of 11 and 12, found by the first load.
    EXPECT_EQ(controller().itemStages().size(), 2);
    EXPECT_EQ(text(item("sessionCard_11"), "stageLabel"), tr_(QStringLiteral("stage_checked_in")));
}

TEST_F(ActivityDetailTest, TheActivityShowsAsSoonAsItsDetailComesAndAReloadShowsAllAtOnce)
{
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
    // The pause holds the page between its two replies. The helper open() cannot be used here,
    // since it waits until the loading has ended and would miss that state.
    sessionsPause = 1200ms;
    Router::instance().push(Routes::activityDetail(), QVariant::fromValue(kActivity));
    ASSERT_TRUE(waitUntil([&] { return page() && controller().hasActivity(); }, 5s));
    settle();
    // The sessions are still on their way: the activity stands with their spinner.
    ASSERT_TRUE(controller().isLoading());
    EXPECT_EQ(textOf("activityTitle"), QStringLiteral("长者健康讲座"));
    EXPECT_EQ(textOf("sessionsHeading"), tr_(QStringLiteral("my_signup")));
    EXPECT_TRUE(isShown("sessionsSpinner"));
    EXPECT_FALSE(isShown("loadingSpinner"));
    EXPECT_FALSE(isShown("refreshIndicator")) << "one spinner at a time";
    EXPECT_FALSE(isShown("noSessionsText"));
    EXPECT_EQ(findItem(page(), "sessionCard_12"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    EXPECT_FALSE(isShown("sessionsSpinner"));
    EXPECT_EQ(text(item("sessionCard_12"), "stageLabel"), tr_(QStringLiteral("stage_checked_in")));

    // A reload shows nothing of the new record until its sessions have come.
    detail.insert("title", "长者健康讲座（改期）");
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "WRITE_OFF"}}});
    controller().reloadAllData();
    // The first load asked for the sessions once, so a count of two means that the reload has got
    // as far as asking again. The pause then leaves over a second to look at the page.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/content/activities/15/items").size() == 2; }, 5s));
    settle();
    EXPECT_TRUE(controller().isLoading());
    EXPECT_EQ(textOf("activityTitle"), QStringLiteral("长者健康讲座"));
    EXPECT_FALSE(isShown("sessionsSpinner"));
    EXPECT_TRUE(isShown("refreshIndicator"));
    EXPECT_EQ(text(item("sessionCard_12"), "stageLabel"), tr_(QStringLiteral("stage_checked_in")));
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    EXPECT_EQ(textOf("activityTitle"), QStringLiteral("长者健康讲座（改期）"));
    EXPECT_EQ(text(item("sessionCard_12"), "stageLabel"), tr_(QStringLiteral("stage_written_off")));
}

TEST_F(ActivityDetailTest, AReloadWhoseSessionsFailKeepsThePageAsItWas)
{
    // A first load: the activity shows without sessions.
    sessionsRefused = true;
    // The first load has no earlier page to keep, so it shows the record even though the sessions
    // fail. The later reload differs: there the old page stands.
    open();
    EXPECT_EQ(snackbars(), (Snackbars{{"错误", "Exception: 获取活动项列表失败: 场次查询失败"}}));
    EXPECT_EQ(textOf("activityTitle"), QStringLiteral("长者健康讲座"));
    EXPECT_TRUE(isShown("noSessionsText"));
    EXPECT_TRUE(isShown("signUpButton"));

    sessionsRefused = false;
    controller().reloadAllData();
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    ASSERT_TRUE(item("sessionCard_12"));
    EXPECT_TRUE(isShown("sessionCheck"));

    // Signed up elsewhere; the next reload gets the record but not its sessions.
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
    // The title and the attendance both change on the server, so a page that took over part of the
    // new record would show it in its title, its heading or its bottom bar.
    detail.insert("title", "长者健康讲座（改期）");
    sessionsRefused = true;
    Feedback::instance().clearHistory();
    controller().reloadAllData();
    ASSERT_TRUE(waitUntil([&] { return snackbars().size() == 1; }, 5s));
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    // Heading, cards and bottom bar still tell of the same record.
    EXPECT_FALSE(controller().activity()->attended);
    EXPECT_EQ(textOf("activityTitle"), QStringLiteral("长者健康讲座"));
    EXPECT_EQ(textOf("sessionsHeading"), tr_(QStringLiteral("select_session")));
    EXPECT_TRUE(isShown("sessionCheck"));
    EXPECT_TRUE(isShown("signUpButton"));
    EXPECT_FALSE(isShown("scanButton"));

    // Once both come, the page follows the new record as one.
    sessionsRefused = false;
    controller().reloadAllData();
    ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
    settle();
    EXPECT_EQ(textOf("sessionsHeading"), tr_(QStringLiteral("my_signup")));
    EXPECT_FALSE(isShown("sessionCheck"));
    EXPECT_TRUE(isShown("scanButton"));
    EXPECT_EQ(text(item("sessionCard_12"), "stageLabel"), tr_(QStringLiteral("stage_checked_in")));
}

TEST_F(ActivityDetailTest, ARefusedSignUpKeepsTheTicks)
{
    // Setting the route again replaces the delayed success from the fixture.
    server.on("POST", "/content/activities/15/signUps", businessError("400", "名额已满"));
    open();
    controller().toggleItemSelection("12");
    settle();
    tapBar("signUpButton");
    ASSERT_TRUE(waitUntil([&] { return !controller().isSigningUp(); }, 5s));
    settle();
    EXPECT_EQ(snackbars(), (Snackbars{{"报名失败", "Exception: 报名失败: 名额已满"}}));
    // The ticks survive so that the user can try again without choosing anew. After a success the
    // reload would have replaced them with stages.
    EXPECT_EQ(controller().selectedItemIds(), QList<qint64>{12});
    EXPECT_TRUE(findItem(item("sessionCard_12"), "sessionCheck")->property("checked").toBool());
    EXPECT_TRUE(isEnabled("signUpButton"));
    // Nothing was reloaded.
    EXPECT_EQ(server.requestsTo("GET", "/content/activities/15").size(), 1);
}

TEST_F(ActivityDetailTest, AnOrganisationAccountSeesNoStages)
{
    // The record is the same as a signed-up person would get, with one stage that needs a look-up
    // and one that does not. The missing chips therefore come from the kind of account and not
    // from the data.
    attend(QJsonArray{QJsonObject{{"activityItemId", 11}, {"stage", "CHECK_IN"}},
                      QJsonObject{{"activityItemId", 12}, {"stage", "SIGN_UP"}}});
    signUpStatus = {{"12", "CONFIRMED"}};
    ASSERT_TRUE(switchToSampleOrganisation().has_value());
    // The switch of account makes its own requests, so they are cleared before the page opens.
    server.clearRequests();
    open();
    EXPECT_TRUE(controller().itemStages().isEmpty());
    EXPECT_TRUE(server.requestsTo("GET", "/personal/activities/signups").isEmpty());
    EXPECT_FALSE(findItem(item("sessionCard_11"), "stageChip")->isVisible());
    EXPECT_FALSE(findItem(item("sessionCard_12"), "stageChip")->isVisible());
}

TEST_F(ActivityDetailTest, ASecondTapOnScanWhileTheScannerIsOpenOpensNoSecond)
{
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
    open();
    // Frames without a code keep the scanner open until the test leaves it.
    scanWillRead(QString(), 50ms);
    tapBar("scanButton");
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::scanner(); }, 5s));
    const int depth = Router::instance().depth();
    // The scanner covers the button, so the method is called directly. An unchanged depth shows
    // that no second scanner was pushed.
    controller().scanAndProcessQr();
    settle();
    EXPECT_EQ(Router::instance().depth(), depth);
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 5s));
    EXPECT_EQ(Router::instance().currentRoute(), Routes::activityDetail());
}

TEST_F(ActivityDetailTest, TheScannerHandsBackTheCodesTextAsItStands)
{
    // Spaces, a line break and what the activity codes never hold: the page
    // trims and reads nothing; its opener gets the text.
    const QString code = QStringLiteral(" checkin_15:12 \n#1");
    scanWillRead(code);
    struct Outcome
    {
        QVariant result;
        bool done = false;
    };
    // The outcome is shared with the coroutine, which may still be waiting when a failed assertion
    // ends the test. A plain local would be gone by then.
    auto outcome = std::make_shared<Outcome>();
    // The lambda captures nothing and takes the pointer as a parameter. A coroutine keeps its
    // parameters in its own frame, whereas captures would live in the lambda object and could be
    // destroyed before it resumes.
    auto scan = [](std::shared_ptr<Outcome> into) -> QCoro::Task<> {
        into->result = co_await Router::instance().toNamed(Routes::scanner());
        into->done = true;
    };
    runDetached(scan(outcome), "scanner");
    const bool closed = waitUntil([&] { return outcome->done; }, 10s);
    // After a timeout the scanner is closed first, so that the waiting coroutine can end and the
    // page is not left on the stack when the assertion returns.
    if (!closed) Router::instance().back();
    ASSERT_TRUE(closed);
    EXPECT_EQ(outcome->result.toString(), code);
}

TEST_F(ActivityDetailTest, ACodeReadByTheScannerChecksInOrWritesOffOnTheWire)
{
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
    open();
    struct Case
    {
        const char* code;
        const char* path;
        QPair<QString, QString> snackbar;
    };
    // In the second row 015 reads as 15 and 0xC as 12, so the request carries 12 in plain decimal.
    // 11 is a session of the activity without a sign-up, while 99 is no session of it at all,
    // hence their different messages.
    const QList<Case> cases{
        {"checkin_15:12", "/content/activities/15/checkIns", {"成功", "签到成功！"}},
        {"writeoff_015:0xC", "/content/activities/15/writeOffs", {"成功", "核销成功！"}},
        // Refused before anything is sent.
        {"checkin_15:11", nullptr, {"操作失败", "Exception: 您未报名该场次"}},
        {"checkin_15:99", nullptr, {"操作失败", "Exception: 此二维码不适用于当前活动"}},
        {"checkin_16:12", nullptr, {"操作失败", "Exception: 此二维码不适用于当前活动"}},
        {"CHECKIN_15:12", nullptr, {"操作失败", "Exception: 未知的二维码操作"}},
        {"checkin-15-12", nullptr, {"操作失败", "Exception: 无效的二维码格式"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        server.clearRequests();
        Feedback::instance().clearHistory();
        scanWillRead(QString::fromLatin1(c.code));
        scan();
        EXPECT_EQ(Router::instance().currentRoute(), Routes::activityDetail());
        // value(0) gives an empty pair when no snackbar was shown, so the comparison fails instead
        // of reading past the end of the list.
        EXPECT_EQ(snackbars().value(0), c.snackbar);
        // Both paths are counted together, so a code that went to the wrong one, or to both, is
        // noticed as well.
        const int sent = server.requestsTo("POST", "/content/activities/15/checkIns").size() +
                         server.requestsTo("POST", "/content/activities/15/writeOffs").size();
        EXPECT_EQ(sent, c.path ? 1 : 0);
        if (c.path) {
            EXPECT_EQ(bodiesTo("POST", c.path), (QList<QJsonObject>{QJsonObject{{"activityItemId", 12}}}));
            // And the page reloads.
            EXPECT_EQ(server.requestsTo("GET", "/content/activities/15").size(), 1);
        }
    }
    // The server refuses a second check-in with its message.
    server.on("POST", "/content/activities/15/checkIns", businessError("400", "您已签到"));
    Feedback::instance().clearHistory();
    scanWillRead(QStringLiteral("checkin_15:12"));
    scan();
    EXPECT_EQ(snackbars(), (Snackbars{{"操作失败", "Exception: 签到失败: 您已签到"}}));
}

TEST_F(ActivityDetailTest, ThePageKeepsItsPlaceWhenTheScannerCloses)
{
    // Enough sessions for the page to scroll.
    for (qint64 id = 20; id < 28; ++id)
        sessions.append(sessionJson(id, id % 2 == 0, 20));
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "SIGN_UP"}}});
    signUpStatus = {{"12", "CONFIRMED"}};
    open();
    QQuickItem* scroll = item("activityScroll");
    ASSERT_NE(scroll, nullptr);
    // The largest scroll position: what the content has beyond the visible height. Demanding more
    // than 100 makes sure that a jump back to the top could be told from staying in place.
    const qreal bottom = scroll->property("contentHeight").toReal() - scroll->height();
    ASSERT_GT(bottom, 100);
    scroll->setProperty("contentY", bottom);
    settle();

    struct Case
    {
        const char* name;
        QString code;
    };
    for (const Case& c : {Case{"back without a code", QString()}, Case{"a check-in and its reload", "checkin_15:12"}}) {
        SCOPED_TRACE(c.name);
        scanWillRead(c.code, 50ms);
        tapBar("scanButton");
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::scanner(); }, 5s));
        settle();
        // The case without a code is left by hand. The other closes by itself once a frame has
        // been decoded, and its check-in then reloads the page, which could also move it.
        if (c.code.isEmpty()) Router::instance().back();
        ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 10s));
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
        settle();
        spin(400ms); // the scanner's closing transition
        EXPECT_EQ(scroll->property("contentY").toReal(), bottom);
    }
    // The count covers both passes, so the one left by back has sent nothing.
    EXPECT_EQ(server.requestsTo("POST", "/content/activities/15/checkIns").size(), 1);
}

TEST_F(ActivityDetailTest, TheScannerDecodesOnItsWorkerThreadAndClosesOnceWithTheText)
{
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
    open();
    // The first frame comes after the page is up.
    scanWillRead(QStringLiteral("checkin_15:12"), 800ms);
    tapBar("scanButton");
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::scanner(); }, 5s));
    settle();
    EXPECT_TRUE(isShown("cameraPreview"));
    EXPECT_TRUE(isShown("aimingFrame"));
    // The generated source has no torch: a tap changes nothing.
    EXPECT_EQ(item("torchIcon")->property("name").toString(), QStringLiteral("flash_off"));
    tap("torchButton");
    EXPECT_EQ(item("torchIcon")->property("name").toString(), QStringLiteral("flash_off"));

    ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 10s));
    // The null check comes first because a null thread would also differ from the UI thread and
    // let the next line pass with nothing decoded.
    EXPECT_NE(CodeDecoder::lastDecodeThread(), nullptr);
    EXPECT_NE(CodeDecoder::lastDecodeThread(), QCoreApplication::instance()->thread());
    // With one code in each frame, a second reading that got through would show up here as a
    // second check-in.
    EXPECT_EQ(server.requestsTo("POST", "/content/activities/15/checkIns").size(), 1);
    // Frames kept coming while it closed: the page closed once.
    EXPECT_EQ(Router::instance().currentRoute(), Routes::activityDetail());
}

TEST_F(ActivityDetailTest, LeavingTheScannerByBackSendsNothing)
{
    attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
    open();
    // A source that never holds a code.
    scanWillRead(QString(), 50ms);
    tapBar("scanButton");
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::scanner(); }, 5s));
    settle();
    // The source's frames reach the preview.
    auto* sink = item("cameraPreview")->property("videoSink").value<QVideoSink*>();
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(waitUntil([&] { return sink->videoFrame().isValid(); }, 2s));
    EXPECT_EQ(sink->videoFrame().size(), QSize(640, 480));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 5s));
    settle();
    // Leaving without a code counts as a hint to the user and not as a failed operation, which
    // would carry another title.
    EXPECT_EQ(snackbars(), (Snackbars{{"提示", "未获取到有效的二维码信息"}}));
    EXPECT_TRUE(server.requestsTo("POST", "/content/activities/15/checkIns").isEmpty());
}

TEST_F(ActivityDetailTest, ANewUserSignsUpAndChecksInByTheScannedCode)
{
    for (const QString& locale : {QStringLiteral("zh_HK"), QStringLiteral("en_US")}) {
        SCOPED_TRACE(locale.toStdString());
        // The name is cut at its underscore: zh_HK gives the language zh and the region HK.
        ServiceRegistry::instance().find<LanguageService>()->updateLocale(
            AppLocale(locale.left(2), locale.mid(3)));
        // The pass before left the user signed up and checked in, so the record is put back to a
        // new user's before the page opens again.
        detail.insert("attended", false);
        detail.insert("attendItems", QJsonArray{});
        server.clearRequests();
        open();
        shoot("activity-detail-" + locale);
        // A tap anywhere on the card is meant to tick its session, so the selection is checked
        // instead of the check box.
        tap("sessionCard_12");
        EXPECT_EQ(controller().selectedItemIds(), QList<qint64>{12});
        // The record changes after the page has loaded, so the ticked session is still open for
        // sign-up and the reload after it finds the new stage.
        attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "SIGN_UP"}}});
        signUpStatus = {{"12", "CONFIRMED"}};
        tapBar("signUpButton");
        ASSERT_TRUE(waitUntil([&] { return !controller().isSigningUp() && !controller().isLoading(); }, 5s));
        settle();
        EXPECT_TRUE(isShown("scanButton"));
        shoot("activity-detail-signed-up-" + locale);

        // The page as it looks before a code comes into view; back sends nothing.
        scanWillRead(QString(), 50ms);
        tapBar("scanButton");
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::scanner(); }, 5s));
        settle();
        shoot("scanner-" + locale);
        Router::instance().back();
        ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 5s));
        settle();
        EXPECT_TRUE(server.requestsTo("POST", "/content/activities/15/checkIns").isEmpty());

        scanWillRead(QStringLiteral("checkin_15:12"));
        tapBar("scanButton");
        ASSERT_TRUE(waitUntil([&] { return !controller().isScanning(); }, 10s));
        EXPECT_EQ(bodiesTo("POST", "/content/activities/15/checkIns"),
                  (QList<QJsonObject>{QJsonObject{{"activityItemId", 12}}}));
        // The test server does not change its record when a check-in is posted. The new stage is
        // therefore set by hand, and a further reload brings it to the page.
        attend(QJsonArray{QJsonObject{{"activityItemId", 12}, {"stage", "CHECK_IN"}}});
        controller().reloadAllData();
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 5s));
        settle();
        EXPECT_EQ(text(item("sessionCard_12"), "stageLabel"), tr_(QStringLiteral("stage_checked_in")));
        shoot("activity-detail-checked-in-" + locale);
        Router::instance().back();
        settle();
    }
}

TEST(ScannerControllerTest, OnlyTheFirstCodeOfADetectionCountsAndOnlyOnce)
{
    struct Case
    {
        const char* name;
        QList<CodeDetection> detections;
        bool closes;
    };
    // The first entry decides alone: without a text it is ignored, even when a second code has
    // one. An empty text is still a text and closes the page, so a missing value and an empty
    // string are not the same here.
    const QList<Case> cases{
        {"two codes", {{QString("a"), QString("b")}}, true},
        {"the first without text", {{std::nullopt, QString("b")}}, false},
        {"nothing", {{}}, false},
        {"an empty text counts", {{QString()}}, true},
        {"several in a row", {{QString("a")}, {QString("b")}, {QString("c")}}, true},
    };
    Router& router = Router::instance();
    // The router is shared by the whole program, so its routes are kept and put back at the end
    // for the tests that follow.
    const std::vector<RouteDefinition> routes = router.routes();
    RouteDefinition detail;
    detail.name = QStringLiteral("/detail");
    RouteDefinition scanner;
    scanner.name = Routes::scanner();
    router.setRoutes({detail, scanner});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        router.push(detail.name);
        auto scanned = router.toNamed(scanner.name);
        int changes = 0; // before the controller, which reports to it until it goes
        // With an interval of an hour the source delivers nothing during the test, so the
        // detections handed in below are the only ones.
        ScannerController controller(std::make_unique<GeneratedFrameSource>(QString(), 1h));
        // The scanner was pushed just before, so the top route is its own. The controller needs
        // that id to close this page and not another.
        controller.setOwnerRoute(router.topRouteId());
        QObject::connect(&controller, &ScannerController::isScanningChanged, [&] { ++changes; });
        for (const CodeDetection& d : c.detections)
            controller.onDetect(d);
        EXPECT_EQ(controller.isScanning(), !c.closes);
        // With a, b and c in a row the first closes the page and the state changes once. The other
        // two find the scan ended and change nothing.
        EXPECT_EQ(changes, c.closes ? 1 : 0);
        // A code closes the page with its text; without one the page stays.
        const QStringList left = c.closes ? QStringList{detail.name} : QStringList{detail.name, scanner.name};
        EXPECT_EQ(router.stackNames(), left);
        if (c.closes) {
            // The result must be the first code of the first detection, so for several in a row it
            // is a, whatever came after it.
            const QString first = c.detections.first().first().value_or(QString());
            EXPECT_EQ(awaitTask(std::move(scanned)), QVariant(first));
        }
        // The stack is emptied before the next case, which pushes its own two pages and compares
        // the whole stack.
        router.reset();
    }
    router.setRoutes(routes);
}

TEST(CameraScannerTest, ClosingDoesNotWaitForADecodeThatRuns)
{
    // A decode that holds its worker for a second, as a large frame can.
    std::atomic<bool> started{false};
    auto slowDecode = [&started](const QVideoFrame& frame) {
        started = true;
        std::this_thread::sleep_for(1s);
        return CodeDecoder::decodeFrame(frame);
    };
    int reported = 0;
    // The connection is bound to this object, which is declared before the scanner and so outlives
    // it. A late report would still have a receiver and be counted.
    QObject watcher;
    auto scanner = std::make_unique<CameraScanner>(
        std::make_unique<GeneratedFrameSource>(QStringLiteral("checkin_1:2"), 10ms), slowDecode);
    QObject::connect(scanner.get(), &CameraScanner::detected, &watcher, [&] { ++reported; });
    scanner->start();
    // Closing before a decode has begun would prove nothing, so the test waits until the worker is
    // inside one.
    ASSERT_TRUE(waitUntil([&] { return started.load(); }, 2s));

    QElapsedTimer closing;
    closing.start();
    scanner->dispose();
    scanner.reset();
    // A close that waited would take most of the decode's second, far above 300 ms, so the limit
    // leaves room for a slow machine.
    EXPECT_LT(closing.elapsed(), 300) << "the UI thread waited for the decode";
    // The decode ends on its own later and reports to no one.
    spin(1500ms);
    EXPECT_EQ(reported, 0);
}

TEST(CameraScannerTest, APictureFileStandsInForTheCameraReadAgainAtEachStart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    // Holds the newest frame. The one connection serves all three starts, since the source stays
    // the same object.
    QVideoFrame last;
    PictureFrameSource source(file, 10ms);
    QObject::connect(&source, &FrameSource::frameArrived, [&](const QVideoFrame& frame) { last = frame; });
    // Each start reads the file as it is then; one that cannot be read gives
    // frames without a code.
    struct Step
    {
        QString code;
        CodeDetection seen;
    };
    const QString first = activitycode::text({activitycode::Action::CheckIn, 1790000000000010001, 7});
    const QString second = activitycode::text({activitycode::Action::WriteOff, 1790000000000010001, 8});
    // In the first step the file does not exist yet, so frames come but hold no code. The second
    // step writes it and the third overwrites it, which a source that kept its first picture would
    // miss.
    for (const Step& step : {Step{{}, {}}, Step{first, {first}}, Step{second, {second}}}) {
        SCOPED_TRACE(step.code.toStdString());
        if (!step.code.isEmpty()) {
            ASSERT_TRUE(GeneratedFrameSource::pictureWithCode(step.code).save(file));
        }
        // The last frame of the step before is dropped, or the wait would end at once and the old
        // picture would be decoded.
        last = {};
        source.start();
        ASSERT_TRUE(waitUntil([&] { return last.isValid(); }, 2s));
        EXPECT_EQ(CodeDecoder::decodeFrame(last), step.seen);
        source.stop();
    }
}

TEST(CodeDecoderTest, AGeneratedFrameHoldsItsCode)
{
    const QString code = activitycode::text({activitycode::Action::WriteOff, 1790000000000010001, 7});
    // The whole detection is compared, so the frame must give exactly one code with the long id
    // unchanged. A frame without a picture gives an empty detection instead of an error.
    EXPECT_EQ(CodeDecoder::decodeFrame(GeneratedFrameSource::frameWithCode(code)),
              (CodeDetection{code}));
    EXPECT_TRUE(CodeDecoder::decodeFrame(QVideoFrame()).isEmpty());
}

} // namespace
