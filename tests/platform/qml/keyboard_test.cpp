// The kit as a desktop user meets it in the running app: Tab reaches every
// card, tile and row in reading order with a ring unlike the hover fill and
// Enter opens it; the keyboard's and the mouse's back run the page's own back
// action with its result; a wide window keeps bars, bodies and footers in one
// column.
#include "features/partner_review/partner_application_detail_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "features/work_hub/work_hub_cards.h"
#include "models/content/feed_item.h"
#include "models/tenant.h"
#include "platform/async/detached.h"
#include "route_names.h"
#include "support/content_services.h"
#include "support/qml_warnings.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

const QString kInvestmentList = u"/platform/partners/joinApplications"_s;

QJsonObject application(qint64 id, const QString& status)
{
    return {{"id", id}, {"applyUserId", 200 + id}, {"type", "INVESTMENT"}, {"tenure", 5}, {"status", status}};
}

class KeyboardTest : public WorkActivityTest
{
protected:
    KeyboardTest() { organisationSubtype = u"PLATFORM"_s; }

    QQuickWindow* window() const { return app->window(); }

    /// The name a test knows the focused control by: its own, or that of
    /// the nearest item around it that has one.
    QString focusName() const
    {
        for (QQuickItem* i = window()->activeFocusItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) return i->objectName();
        }
        return {};
    }
    /// Presses Tab until the focus is on `name`; answers the stops passed.
    QStringList tabTo(const QString& name, int most = 40, Qt::Key key = Qt::Key_Tab)
    {
        QStringList stops;
        for (int i = 0; i < most; ++i) {
            QTest::keyClick(window(), key);
            settle();
            stops << focusName();
            if (stops.last() == name) return stops;
        }
        ADD_FAILURE() << "Tab never reached " << name.toStdString() << ": " << stops.join(u", "_s).toStdString();
        return stops;
    }
    /// Whether a focus ring shows on the focused control: its own FocusMark
    /// or the window's, placed in it.
    bool ringOnFocus() const
    {
        QQuickItem* focus = window()->activeFocusItem();
        if (!focus) return false;
        QQuickItem* windowMark = findItem(window()->contentItem(), u"keyboardFocusMark"_s);
        if (windowMark && windowMark->isVisible() && windowMark->parentItem() == focus) return true;
        const QList<QQuickItem*> own = focus->findChildren<QQuickItem*>(u"focusMark"_s);
        return std::any_of(own.begin(), own.end(), [](QQuickItem* m) { return m->isVisible(); });
    }
    /// Whether the item lies wholly within the visible part of its list.
    static bool onView(QQuickItem* item, QQuickItem* list)
    {
        const QRectF box = item->mapRectToItem(list, item->boundingRect());
        return box.top() >= -0.5 && box.bottom() <= list->height() + 0.5;
    }
    static bool waitForRoute(const QString& route)
    {
        return waitUntil([&] { return Router::instance().currentRoute() == route; }, 3s);
    }
};

TEST_F(KeyboardTest, TabWalksTheWorkHubThePartnerHubAndAPickerInReadingOrderAndEnterOpens)
{
    open(Routes::work());
    QStringList cards;
    for (const QVariant& card : controllerOf<WorkHubCards>().property("cards").toList())
        cards << u"workCard_"_s + card.toMap().value("key").toString();
    ASSERT_GE(cards.size(), 12);
    // Every card in the grid's order, each with its ring, none skipped.
    const QStringList stops = tabTo(cards.last());
    QStringList reached;
    for (const QString& stop : stops)
        if (stop.startsWith(u"workCard_"_s) && !reached.contains(stop)) reached << stop;
    EXPECT_EQ(reached, cards);
    EXPECT_TRUE(ringOnFocus());
    // Shift+Tab walks back the same way.
    EXPECT_EQ(tabTo(cards[cards.size() - 3], 3, Qt::Key_Backtab),
              (QStringList{cards[cards.size() - 2], cards[cards.size() - 3]}));

    server.on("GET", kInvestmentList, envelope(pageOf({application(5, "PENDING")})));
    server.on("GET", "/platform/franchises/applications", envelope(pageOf({})));
    tabTo(u"workCard_partner_hub"_s);
    QTest::keyClick(window(), Qt::Key_Return);
    ASSERT_TRUE(waitForRoute(Routes::platformPartnerHub()));
    settle();
    EXPECT_EQ(tabTo(u"hubCard_regional"_s, 3), (QStringList{u"backButton"_s, u"hubCard_investment"_s,
                                                             u"hubCard_regional"_s}));
    EXPECT_TRUE(ringOnFocus());
    QTest::keyClick(window(), Qt::Key_Space);
    ASSERT_TRUE(waitForRoute(Routes::platformRegionalPartnerApplications()));

    // A picker of thirty rows: Tab goes down them in order, each scrolled
    // into view as it comes, and Enter picks the focused one.
    QJsonArray tenants;
    for (int i = 0; i < 30; ++i)
        tenants.append(QJsonObject{{"id", i}, {"tenantName", u"机构 %1"_s.arg(i)}, {"summary", "简介"},
                                   {"subtype", "GROUP"}, {"type", "PUBLIC"}});
    server.on("GET", "/tenants",
              envelope(QJsonObject{{"records", tenants}, {"pageNum", 1}, {"totalPages", 1}}));
    QVariant picked;
    bool done = false;
    runDetached(
        [](QVariant* out, bool* finished) -> QCoro::Task<> {
            *out = co_await Router::instance().toNamed(Routes::genericTenantSelection());
            *finished = true;
        }(&picked, &done),
        u"picker"_s);
    ASSERT_TRUE(waitForRoute(Routes::genericTenantSelection()));
    ASSERT_TRUE(waitUntil([&] { return isShown(u"tenant_0"_s); }, 3s));
    settle();
    QQuickItem* list = item(u"listView"_s);
    ASSERT_NE(list, nullptr);
    const QStringList rows = tabTo(u"tenant_0"_s);
    for (int i = 1; i <= 14; ++i) {
        QTest::keyClick(window(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(focusName(), u"tenant_%1"_s.arg(i));
        EXPECT_TRUE(onView(window()->activeFocusItem(), list)) << i;
        EXPECT_TRUE(ringOnFocus()) << i;
    }
    EXPECT_GT(list->property("contentY").toReal(), 0) << "the rows below the first screen came into view";
    QTest::keyClick(window(), Qt::Key_Backtab);
    settle();
    EXPECT_EQ(focusName(), u"tenant_13"_s);
    QTest::keyClick(window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return done; }, 3s));
    EXPECT_EQ(picked.value<Tenant>().id, 13);
}

TEST_F(KeyboardTest, BackByAKeyReturnsTheFocusToTheCardWithItsRingAndTheMousesBackShowsNone)
{
    open(Routes::work());
    const QString card = u"workCard_partner_hub"_s;
    struct Way
    {
        const char* name;
        std::function<void()> goBack;
        bool ring;
    };
    const Way ways[] = {
        {"Escape", [&] { QTest::keyClick(window(), Qt::Key_Escape); }, true},
        {"Alt+Left", [&] { QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier); }, true},
        {"the mouse's back button", [&] { QTest::mouseClick(window(), Qt::BackButton, {}, QPoint(200, 400)); },
         false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (focusName() != card) tabTo(card);
        QTest::keyClick(window(), Qt::Key_Return);
        ASSERT_TRUE(waitForRoute(Routes::platformPartnerHub()));
        settle();
        way.goBack();
        ASSERT_TRUE(waitForRoute(Routes::work()));
        settle();
        EXPECT_EQ(focusName(), card);
        EXPECT_EQ(ringOnFocus(), way.ring);
    }
}

TEST_F(KeyboardTest, ContentAndQuestionnaireCardsTakeTabInOrderAndEnterOpensThem)
{
    // A content card is a stop before its own counters; Enter opens its item.
    server.on("GET", "/personal/tenant/contents", envelope(pageOf(contentRecords(100, 3, u"INFO"_s), 1, 15)));
    server.on("GET", "/contents/:id", envelope(contentRecord(101)));
    server.on("GET", "/contents/:id/comments", envelope(pageOf({})));
    open(Routes::caseList());
    ASSERT_TRUE(waitUntil([&] { return isShown(u"feedItemCard_102"_s); }, 3s));
    settle();
    const QStringList stops = tabTo(u"feedItemCard_101"_s);
    ASSERT_GE(stops.size(), 2);
    EXPECT_TRUE(stops.contains(u"feedItemCard_100"_s)) << stops.join(u", "_s).toStdString();
    EXPECT_TRUE(ringOnFocus());
    // Then its publisher's avatar and its counters.
    QTest::keyClick(window(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(focusName(), u"avatarTapArea"_s);
    QTest::keyClick(window(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(focusName(), u"likeButton"_s);
    QTest::keyClick(window(), Qt::Key_Backtab);
    QTest::keyClick(window(), Qt::Key_Backtab);
    settle();
    ASSERT_EQ(focusName(), u"feedItemCard_101"_s);
    QTest::keyClick(window(), Qt::Key_Return);
    ASSERT_TRUE(waitForRoute(Routes::feedDetail()));
    EXPECT_EQ(Router::instance().currentContext()->argument.value<FeedItem>().id, 101);
    Router::instance().back();
    ASSERT_TRUE(waitForRoute(Routes::caseList()));
    Router::instance().back();

    // A questionnaire card: the same, by Enter on the keypad too.
    QJsonArray questionnaires;
    for (qint64 id : {1, 2})
        questionnaires.append(QJsonObject{{"id", id}, {"title", u"问卷%1"_s.arg(id)}, {"content", "请如实填写"},
                                          {"pubId", QJsonObject{{"idType", "USER"}, {"userId", 8}}},
                                          {"deadline", "2030-06-30T08:00:00Z"}, {"submitted", false},
                                          {"finished", false}, {"createTime", "2026-03-01T08:00:00Z"},
                                          {"updateTime", "2026-03-01T08:00:00Z"}});
    server.on("GET", "/questionnaires", envelope(pageOf(questionnaires)));
    server.on("GET", "/questionnaires/:id", envelope(questionnaires[1].toObject()));
    open(Routes::questionnaireList());
    ASSERT_TRUE(waitUntil([&] { return isShown(u"questionnaireCard_2"_s); }, 3s));
    settle();
    const QStringList cards = tabTo(u"questionnaireCard_2"_s);
    EXPECT_TRUE(cards.contains(u"questionnaireCard_1"_s)) << cards.join(u", "_s).toStdString();
    EXPECT_TRUE(ringOnFocus());
    QTest::keyClick(window(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitForRoute(Routes::questionnaireDetail()));
    EXPECT_EQ(Router::instance().currentContext()->argument, QVariant::fromValue(qint64(2)));
}

class KeyboardBackTest : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        server.on("GET", kInvestmentList,
                  [this](const RecordedRequest&) { return envelope(pageOf({application(5, status)})); });
        server.on("GET", "/platform/partners/joinApplications/:id",
                  [this](const RecordedRequest&) { return envelope(application(5, status)); });
        server.on("POST", "/platform/partners/joinApplications/:id/approve", [this](const RecordedRequest& r) {
            status = r.json().toObject().value("status").toString();
            return envelope();
        });
    }
    int listLoads() const { return int(server.requestsTo("GET", kInvestmentList).size()); }
    /// The quick decisions the list's row shows.
    QStringList quickButtons() const
    {
        QStringList shown;
        QQuickItem* row = findItem(page(), u"application_5"_s);
        if (!row) return {u"(no row)"_s};
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
            if (i->objectName().startsWith(u"quick_"_s) && i->isVisible()) shown << i->property("text").toString();
            for (QQuickItem* child : i->childItems())
                walk(child);
        };
        walk(row);
        return shown;
    }
    /// The review list, loaded afresh, then the application's detail.
    void openDetail()
    {
        open(Routes::partnerApplications());
        ASSERT_TRUE(waitUntil([&] { return isShown(u"application_5"_s); }, 3s));
        tap(u"application_5"_s);
        ASSERT_TRUE(waitForRoute(Routes::partnerApplicationFor(u"5"_s)));
        ASSERT_TRUE(waitUntil([&] { return !controllerOf<PartnerApplicationDetailController>().isLoading(); }, 3s));
        settle();
    }

    QString status = u"PENDING"_s;
};

TEST_F(KeyboardBackTest, AltLeftEscapeAndTheMousesBackButtonCarryTheDecisionBackToTheList)
{
    struct Way
    {
        const char* name;
        std::function<void()> goBack;
    };
    const Way ways[] = {
        {"Alt+Left", [&] { QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier); }},
        {"Escape", [&] { QTest::keyClick(window(), Qt::Key_Escape); }},
        {"the mouse's back button", [&] { QTest::mouseClick(window(), Qt::BackButton, {}, QPoint(200, 400)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        status = u"PENDING"_s;
        openDetail();
        Router::instance().back();
        ASSERT_TRUE(waitUntil([&] { return quickButtons().size() == 3; }, 3s));
        tap(u"application_5"_s);
        ASSERT_TRUE(waitForRoute(Routes::partnerApplicationFor(u"5"_s)));
        ASSERT_TRUE(waitUntil([&] { return !controllerOf<PartnerApplicationDetailController>().isLoading(); }, 3s));
        settle();
        tap(u"decision_PRE_APPROVED"_s);
        ASSERT_TRUE(waitUntil([&] { return status == u"PRE_APPROVED"_s; }, 3s));
        ASSERT_TRUE(waitUntil([&] { return !controllerOf<PartnerApplicationDetailController>().deciding(); }, 3s));
        settle();
        // The page's own back answers "refresh": the list beneath loads again
        // and its row offers the decisions of the new status.
        const int loads = listLoads();
        way.goBack();
        ASSERT_TRUE(waitForRoute(Routes::partnerApplications()));
        ASSERT_TRUE(waitUntil([&] { return listLoads() == loads + 1; }, 3s));
        // Pending offers three quick decisions, pre-approved two.
        EXPECT_TRUE(waitUntil([&] { return quickButtons().size() == 2; }, 3s))
            << quickButtons().join(u' ').toStdString();
        Router::instance().back();
        ASSERT_TRUE(waitForRoute(u"/dashboard"_s));
    }
}

TEST_F(KeyboardBackTest, BackWithoutADecisionReloadsNothingAndAnOpenDialogIsClosedFirst)
{
    openDetail();
    int loads = listLoads();
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(waitForRoute(Routes::partnerApplications()));
    settle();
    EXPECT_EQ(listLoads(), loads);

    // A final decision asks first: while it asks, Alt+Left and the mouse's
    // back leave the page where it is, and Escape closes only the dialog.
    status = u"PRE_APPROVED"_s;
    Router::instance().back();
    openDetail();
    tap(u"decision_APPROVED"_s);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    settle();
    // (The mouse's back button over the dialog: beside it, any button
    // dismisses a dialog that may be tapped away.)
    QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier);
    QQuickItem* confirm = overlayItem(u"dialogConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(window(), Qt::BackButton, {}, confirm->mapToScene(QPointF(-40, 0)).toPoint());
    settle();
    EXPECT_EQ(Router::instance().currentRoute(), Routes::partnerApplicationFor(u"5"_s));
    EXPECT_EQ(Feedback::instance().openRequests().size(), 1u);
    QTest::keyClick(window(), Qt::Key_Escape);
    waitForPopupsToClose();
    EXPECT_EQ(Router::instance().currentRoute(), Routes::partnerApplicationFor(u"5"_s));
    EXPECT_EQ(status, u"PRE_APPROVED"_s);
    loads = listLoads();
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(waitForRoute(Routes::partnerApplications()));
    settle();
    EXPECT_EQ(listLoads(), loads);
}

TEST_F(KeyboardTest, OnAWideWindowBarsBodiesAndFootersShareOneColumnAndSessionCardsTakeTheKeyboard)
{
    const QDateTime now = clock->now();
    server.on("GET", "/content/activities/15",
              envelope(QJsonObject{{"id", 15}, {"title", "长者健康讲座"}, {"content", "两场"},
                                   {"signUpStartTime", now.addDays(-1).toUTC().toString(Qt::ISODateWithMs)},
                                   {"signUpEndTime", now.addDays(1).toUTC().toString(Qt::ISODateWithMs)}}));
    QJsonArray sessions;
    for (qint64 id : {11, 12})
        sessions.append(QJsonObject{{"id", id}, {"startTime", "2026-06-01T02:00:00Z"},
                                    {"endTime", "2026-06-01T04:00:00Z"}, {"locationDetail", "礼堂"},
                                    {"participantLimit", 30}, {"needFee", false}});
    server.on("GET", "/content/activities/15/items", envelope(sessions));
    window()->resize(1920, 1080);
    settle();
    const qreal side = (1920 - 720) / 2.0; // the theme's content column
    const auto inColumn = [&](const QString& name) {
        QQuickItem* i = item(name);
        if (!i) return false;
        const QRectF box = i->mapRectToScene(i->boundingRect());
        return box.left() >= side - 0.5 && box.right() <= 1920 - side + 0.5;
    };

    // The dashboard's tabs, over a bar that still spans the window.
    QQuickItem* bar = item(u"dashboardTabs"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width(), 1920);
    EXPECT_TRUE(inColumn(u"tab_work"_s)) << "tabs stand in the column";

    open(Routes::activityDetail(), QVariant::fromValue<qint64>(15));
    ASSERT_TRUE(waitUntil([&] { return isShown(u"sessionCard_12"_s); }, 3s));
    settle();
    for (const QString& name : {u"backButton"_s, u"pageTitle"_s, u"activityTitle"_s, u"sessionCard_11"_s,
                                u"signUpButton"_s})
        EXPECT_TRUE(inColumn(name)) << name.toStdString();

    // A session card is a stop of its own; Space ticks it as a tap does.
    tabTo(u"sessionCard_11"_s);
    EXPECT_TRUE(ringOnFocus());
    const auto ticked = [&](const QString& card) {
        QQuickItem* tick = findItem(item(card), u"sessionCheck"_s);
        return tick && tick->property("checked").toBool();
    };
    EXPECT_FALSE(ticked(u"sessionCard_11"_s));
    QTest::keyClick(window(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(ticked(u"sessionCard_11"_s));
    // The cards are made anew with the choice; the keyboard stays on its card.
    EXPECT_EQ(focusName(), u"sessionCard_11"_s);
    EXPECT_EQ(tabTo(u"sessionCard_12"_s, 1), QStringList{u"sessionCard_12"_s}) << "the tick-box is no stop of its own";
    QTest::keyClick(window(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(ticked(u"sessionCard_12"_s));
    EXPECT_TRUE(ticked(u"sessionCard_11"_s));
}

} // namespace
