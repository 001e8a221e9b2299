// The organisation's list pages in the running app: the case list pages past
// twenty and searches, information management blocks and deletes; and the
// work tab's grid with its fixed partner text in every language.
#include "features/auth/auth_fixture.h"
#include "features/application_management/staff_management_controller.h"
#include "features/case_list/case_list_controller.h"
#include "features/custom_navigation/custom_navigation_controller.h"
#include "features/help_management/help_management_controller.h"
#include "features/info_management/info_management_controller.h"
#include "features/work_hub/work_hub_cards.h"
#include "route_names.h"
#include "routes.h"
#include "services/language_service.h"

#include "support/content_services.h"
#include "support/model_check.h"

#include <QUrlQuery>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the app's real pages against a scripted server and compares the requests sent, the rows
// held by the page's controller and what is drawn. SetUp leaves a signed-in personal account on
// the dashboard; a test that needs particular answers registers them before it pushes a route,
// because opening the page starts its load. The case list and information management read the same
// endpoint, so caseRequests serves the tests of both. Tests about an organisation switch account
// first and only then open their page. Results arrive asynchronously, so checks follow a bounded
// wait.
class WorkPagesTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        // The sign-in answers must stand before the app launches and the session starts. Waiting
        // for the dashboard and then settling keeps late start-up navigation from mixing with the
        // route a test pushes next.
        serveSignIn();
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        settle();
    }
    QList<RecordedRequest> caseRequests() const
    {
        // Copies the matching requests in the order the server recorded them, so index 0 is the
        // first load and last() the latest one.
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requestsTo("GET", "/personal/tenant/contents"))
            out << r;
        return out;
    }
    /// 35 cases: pages of 15, 15 and 5.
    void serveCases()
    {
        // The answer is worked out for each request, so the page number asked for decides the
        // rows. Page 1 starts at id 100, page 2 at 115 and page 3 at 130, which makes 134 the last
        // id. A page past the third comes back empty.
        server.on("GET", "/personal/tenant/contents", [](const RecordedRequest& r) {
            const int number = r.queryValue("pageNumber").value_or("1").toInt();
            const int count = number < 3 ? 15 : number == 3 ? 5 : 0;
            return envelope(pageOf(contentRecords(100 + (number - 1) * 15, count, "INFO"), number, 15));
        });
    }
};

TEST_F(WorkPagesTest, TheDashboardRegistersTheHubsControllersWithoutMakingThem)
{
    // No hub page has been opened at this point. The controllers are known to the registry but
    // have no instance yet, so opening the dashboard does not pay for pages that may never be
    // visited.
    ServiceRegistry& registry = ServiceRegistry::instance();
    EXPECT_TRUE(registry.isRegistered<StaffManagementController>());
    EXPECT_TRUE(registry.isRegistered<HelpManagementController>());
    EXPECT_FALSE(registry.hasInstance<StaffManagementController>());
    EXPECT_FALSE(registry.hasInstance<HelpManagementController>());
}

TEST_F(WorkPagesTest, TheCaseListPagesPastTwentyToItsEnd)
{
    serveCases();
    Router::instance().push(Routes::caseList());
    // The first row is the sign that the page exists and page 1 has arrived; the controller is
    // read from the page only after that.
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "case_100") != nullptr; }, 5s));
    auto* controller = page()->property("controller").value<CaseListController*>();
    ASSERT_NE(controller, nullptr);
    // Made before the remaining pages are fetched and kept in scope to the end of the test, so the
    // model grows while it is there.
    const ModelCheck check(controller->cases());
    // Ten rounds are more than the three pages need. The bound makes a model that never reports
    // its end fail the checks below instead of looping for ever.
    for (int i = 0; i < 10 && !controller->cases()->atEnd(); ++i) {
        controller->cases()->fetchMore();
        // Both flags must clear before the next round, since the first load and the loading of
        // further pages are tracked separately.
        waitUntil([&] { return !controller->cases()->loading() && !controller->cases()->loadingMore(); }, 3s);
    }
    EXPECT_EQ(controller->caseList().size(), 35);
    EXPECT_EQ(controller->caseList().last().id, 134);
    settle();
    EXPECT_EQ(textOf("endText"), QString::fromUtf8("没有更多了"));
    const QList<RecordedRequest> requests = caseRequests();
    // Three requests for 35 rows mean that no page was asked for twice and that no fourth, empty
    // page was needed to find the end.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].queryValue("privateCase"), "true");
    EXPECT_EQ(requests[0].queryValue("pageSize"), "15");
    EXPECT_EQ(requests[2].queryValue("pageNumber"), "3");
    // Without a search the parameter is left out altogether, not sent empty.
    EXPECT_FALSE(requests[0].queryValue("keyword").has_value());

    // A card opens the content detail.
    tap("cardTapArea");
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/feed-detail"; }, 3s));
}

TEST_F(WorkPagesTest, ACaseListPageThatFailedIsAskedForAgainAtTheNextScrollToTheEnd)
{
    // Page 2 fails once, then comes.
    int secondPages = 0;
    server.on("GET", "/personal/tenant/contents", [&](const RecordedRequest& r) {
        const int number = r.queryValue("pageNumber").value_or("1").toInt();
        // The && makes the counter move only for page 2, so requests for page 1 do not disturb it.
        // The first request for page 2 fails, and the second falls through to the four rows below,
        // ids 115 to 118.
        if (number == 2 && ++secondPages == 1) return businessError(500, "维护中");
        return envelope(pageOf(contentRecords(100 + (number - 1) * 15, number == 1 ? 15 : 4, "INFO"), number, 15));
    });
    Router::instance().push(Routes::caseList());
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "case_100") != nullptr; }, 5s));
    auto* controller = page()->property("controller").value<CaseListController*>();
    ASSERT_NE(controller, nullptr);
    // The inner view is needed because its contentY is what the test moves.
    QQuickItem* list = findItem(item("caseList"), "listView");
    ASSERT_NE(list, nullptr);
    const auto scrollTo = [&](bool end) {
        // A ListView's content need not start at zero, so both positions are taken from originY.
        // The end is originY plus the content height less one view height, which puts the last row
        // at the bottom edge.
        const qreal top = list->property("originY").toReal();
        list->setProperty("contentY", end ? top + list->property("contentHeight").toReal() - list->height() : top);
        settle();
    };

    scrollTo(true);
    ASSERT_TRUE(waitUntil([&] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 3s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(),
              (QPair<QString, QString>{"错误", QString::fromUtf8("加载个案列表失败: Exception: 获取个案列表失败: 维护中")}));
    // The failed page leaves the 15 rows of page 1 in place, and exactly one request was spent on
    // it: the failure does not retry by itself.
    EXPECT_EQ(controller->caseList().size(), 15);
    EXPECT_EQ(secondPages, 1);

    // Back up and down to the end again: the same page, and its rows.
    scrollTo(false);
    EXPECT_EQ(secondPages, 1) << "a scroll away from the end asks nothing";
    scrollTo(true);
    // 15 rows kept plus the 4 that page 2 now brings.
    ASSERT_TRUE(waitUntil([&] { return controller->caseList().size() == 19; }, 3s));
    EXPECT_EQ(secondPages, 2);
    // The failure did not advance the page number; otherwise page 3 would be asked for here and
    // the rows of page 2 would be missing.
    EXPECT_EQ(caseRequests().last().queryValue("pageNumber"), "2");
    EXPECT_EQ(controller->caseList().last().id, 118);
    // The view's end moves as it lays out the rows that came: follow it to the last row.
    EXPECT_TRUE(waitUntil([&] { scrollTo(true); return findItem(page(), "case_118") != nullptr; }, 3s));
}

TEST_F(WorkPagesTest, TheKeywordGoesOutOnceAfterThePauseAndTheClearButtonReloadsAtOnce)
{
    serveCases();
    // The first pages of the list (a short window may ask for page 2 by itself).
    const auto firstPages = [&] {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : caseRequests())
            if (r.queryValue("pageNumber") == u"1") out << r;
        return out;
    };
    Router::instance().push(Routes::caseList());
    // Waits on the request, not on a row, because the counts below need exactly one first page as
    // their starting point.
    ASSERT_TRUE(waitUntil([&] { return firstPages().size() == 1; }, 5s));
    // Two edits with no pause between them. Only the second may reach the server, as the later one
    // restarts the wait.
    type("caseSearchField", " 长");
    type("caseSearchField", " 长者 ");
    // Still inside the pause, so nothing new may have gone out yet.
    spin(200ms);
    EXPECT_EQ(firstPages().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return firstPages().size() == 2; }, 3s));
    // Long enough for a second delayed search to show itself, had the first edit left one pending.
    spin(600ms);
    EXPECT_EQ(firstPages().size(), 2);
    // The spaces around the word survive: the keyword is sent as typed, not trimmed.
    EXPECT_EQ(firstPages()[1].queryValue("keyword"), QString::fromUtf8(" 长者 "));

    tap("caseSearchClear");
    ASSERT_TRUE(waitUntil([&] { return firstPages().size() == 3; }, 1s));
    // Clearing goes back to the unfiltered request, with no keyword parameter at all.
    EXPECT_FALSE(firstPages()[2].queryValue("keyword").has_value());
}

TEST_F(WorkPagesTest, AFailedCaseLoadTellsInASnackbarAndShowsTheEmptyText)
{
    server.on("GET", "/personal/tenant/contents", businessError(500, "维护中"));
    Router::instance().push(Routes::caseList());
    // A failed first load leaves the list empty, so the page falls back to its ordinary empty text
    // and only the snackbar tells of the error. Information management differs: it shows the error
    // in the page itself.
    ASSERT_TRUE(waitUntil([&] { return isShown("emptyText"); }, 5s));
    EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("没有个案"));
    ASSERT_FALSE(Feedback::instance().snackbarHistory().isEmpty());
    EXPECT_EQ(Feedback::instance().snackbarHistory().first(),
              (QPair<QString, QString>{"错误", QString::fromUtf8("加载个案列表失败: Exception: 获取个案列表失败: 维护中")}));
}

TEST_F(WorkPagesTest, InformationManagementBlocksAfterTheConfirmationAndReportsAFailedDelete)
{
    // Two rows with different fates: blocking 50 succeeds and removes it, while deleting 51 is
    // refused and must keep it.
    server.on("GET", "/personal/tenant/contents", envelope(pageOf(contentRecords(50, 2, "INFO"), 1, 100)));
    server.on("POST", "/personal/tenant/contents/50/block", envelope());
    server.on("DELETE", "/contents/51", businessError(1, "无权删除"));
    Router::instance().push(Routes::infoManagement());
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "info_51") != nullptr; }, 5s));
    auto* controller = page()->property("controller").value<InfoManagementController*>();
    ASSERT_NE(controller, nullptr);
    const ModelCheck check(controller->items()); // a blocked row leaves the list
    settle();
    EXPECT_EQ(caseRequests().first().queryValue("pageSize"), "100");

    // The colour of the open dialog's confirm action, as drawn.
    const auto confirmColour = [&] {
        // Waits until the button is visible, then reads the colour from its label item. If either
        // is missing, the result is an invalid QColor, so the comparison fails instead of
        // dereferencing null.
        QQuickItem* confirm = nullptr;
        waitUntil([&] { return (confirm = overlayItem("dialogConfirm")) && confirm->isVisible(); }, 3s);
        auto* label = confirm ? confirm->property("contentItem").value<QQuickItem*>() : nullptr;
        return label ? label->property("color").value<QColor>() : QColor();
    };

    // Cancelling sends nothing. Blocking is confirmed in orange, deleting in red.
    tap("blockButton");
    ASSERT_EQ(dialog().title, QString::fromUtf8("确认屏蔽"));
    EXPECT_EQ(confirmColour(), QColor("#ef6c00")) << "Theme.warning";
    answerDialog(false);
    EXPECT_TRUE(server.requestsTo("POST", "/personal/tenant/contents/50/block").isEmpty());

    tap("blockButton");
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "info_50") == nullptr; }, 3s));
    EXPECT_EQ(Feedback::instance().snackbarHistory().last(),
              (QPair<QString, QString>{"成功", QString::fromUtf8("资讯已屏蔽")}));

    // Row 50 has gone, so the delete button left on the page belongs to 51.
    tap("deleteButton");
    EXPECT_EQ(dialog().message, QString::fromUtf8("您确定要永久删除这篇资讯吗？此操作不可撤销。"));
    EXPECT_EQ(confirmColour(), QColor("#b3261e")) << "Theme.error";
    answerDialog(true);
    // The block's success message is already in the history, so the wait looks for the newest
    // title to change rather than for a message to appear.
    ASSERT_TRUE(waitUntil([&] { return Feedback::instance().snackbarHistory().last().first == "错误"; }, 3s));
    EXPECT_TRUE(Feedback::instance().snackbarHistory().last().second.startsWith(QString::fromUtf8("删除失败: ")));
    // A refused delete changes nothing: the row stays and its button is enabled again, so the user
    // can try once more.
    EXPECT_NE(findItem(page(), "info_51"), nullptr);
    EXPECT_TRUE(isEnabled("deleteButton"));
}

TEST_F(WorkPagesTest, AFailedInformationLoadFillsThePage)
{
    server.on("GET", "/personal/tenant/contents", businessError(500, "维护中"));
    Router::instance().push(Routes::infoManagement());
    ASSERT_TRUE(waitUntil([&] { return isShown("infoError"); }, 5s));
    EXPECT_EQ(textOf("infoError"), QString::fromUtf8("获取资讯列表失败: Exception: 获取租户发布内容失败: 维护中"));
    // Takes the place of the failing answer for the same path. Going back and pushing the route
    // again makes a new load, which shows that an empty result and an error are told apart.
    server.on("GET", "/personal/tenant/contents", envelope(pageOf({}, 1, 100)));
    Router::instance().back();
    Router::instance().push(Routes::infoManagement());
    ASSERT_TRUE(waitUntil([&] { return isShown("emptyText"); }, 5s));
    EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("您还没有发布任何资讯"));
}

TEST_F(WorkPagesTest, TheHubShowsOnlyBuiltPages)
{
    Router::instance().push(Routes::work());
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "workCard_info_management") != nullptr; }, 5s));
    // A personal account: no organisation cards; every card shown has its page.
    EXPECT_EQ(findItem(page(), "workCard_case_management"), nullptr);
    auto* hub = page()->property("controller").value<WorkHubCards*>();
    ASSERT_NE(hub, nullptr);
    for (const QVariant& card : hub->cards()) {
        // A card carries only its key here; the route to check comes from the table row with the
        // same key. The customer_service card is exempt from having a registered route.
        const QString key = card.toMap().value("key").toString();
        for (const WorkHubCard& row : WorkHubCards::table())
            if (row.key == key && key != "customer_service") EXPECT_TRUE(Router::instance().has(row.route)) << key.toStdString();
    }
}

TEST_F(WorkPagesTest, ThePartnerCardReadsTheSameInEveryLanguage)
{
    server.on("GET", "/personal/user/tenants",
              envelope(pageOf({QJsonObject{{"id", 5}, {"tenantName", "栖谷平台"}, {"subtype", "PLATFORM"}}})));
    // The new token names the same user, 7, but with the TENANT id type, and expires an hour from
    // now so that it is still valid throughout the test.
    server.on("POST", "/switchId",
              envelope(QJsonObject{{"token", jwt({{"jti", "tenant-5"},
                                                  {"id_type", "TENANT"},
                                                  {"user_id", 7},
                                                  {"exp", QDateTime::currentSecsSinceEpoch() + 3600}})}}));
    server.on("GET", "/tenant/verifications", envelope(QJsonArray{}));
    server.on("GET", "/personal/tenant/infos", envelope(QJsonObject{{"positions", QJsonArray{}}}));
    // Reads the tenant list registered above into the session's accounts. The numeric id 5 appears
    // there as the string "5", under the type "business".
    awaitTask(session().refreshAccounts());
    std::optional<Account> platform;
    for (const Account& a : session().accounts())
        if (a.type == "business" && a.accountId == "5") platform = a;
    ASSERT_TRUE(platform.has_value());
    ASSERT_TRUE(awaitTask(session().switchAccount(*platform)));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    Router::instance().push(Routes::work());
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "workCard_partner_hub") != nullptr; }, 5s));

    const auto titleOf = [&](const QString& card) {
        // A missing title yields a readable placeholder, so a failure names the problem instead of
        // stopping the test.
        QQuickItem* title = findItem(findItem(page(), card), "workCardTitle");
        return title ? title->property("text").toString() : QStringLiteral("(no title)");
    };
    struct Case
    {
        AppLocale locale;
        QString caseTitle;
    };
    // English stands at both ends to show that the titles also change back, not only away from the
    // starting language.
    const Case cases[] = {{AppLocale("en", "US"), "Case Management"},
                          {AppLocale("zh", "HK"), QString::fromUtf8("個案管理")},
                          {AppLocale("zh", "CN"), QString::fromUtf8("个案管理")},
                          {AppLocale("en", "US"), "Case Management"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The page stays open while the language changes, so the titles have to update in place.
        ServiceRegistry::instance().find<LanguageService>()->updateLocale(c.locale);
        settle();
        // The neighbouring card follows the language; the partner card does not.
        EXPECT_EQ(titleOf("workCard_case_management"), c.caseTitle);
        EXPECT_EQ(titleOf("workCard_partner_hub"), QString::fromUtf8("合伙人管理中心"));
    }
    tap("workCard_partner_hub");
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::platformPartnerHub(); }, 3s));
}

TEST_F(WorkPagesTest, CustomNavigationDragsARowShowingWhereItLandsAndCreatesAndDeletesCategories)
{
    // The organisation's categories as the server keeps them.
    QJsonArray categories{QJsonObject{{"id", 7}, {"customCategory", "故事"}, {"order", 1}}};
    // Built anew at each request from the shared array, so a reload after a create or delete sees
    // what those handlers changed.
    server.on("GET", "/tenant/customContentCategories",
              [&](const RecordedRequest&) { return envelope(categories); });
    server.on("POST", "/tenant/customContentCategories", [&](const RecordedRequest& r) {
        categories.append(QJsonObject{{"id", 8}, {"customCategory", r.json().toObject()["customCategory"]}, {"order", 2}});
        return envelope(QJsonObject{{"id", 8}});
    });
    server.on("DELETE", "/tenant/customContentCategories/7", [&](const RecordedRequest&) {
        // Index 0 is category 7, because the POST handler appends 8 after it.
        categories.removeAt(0);
        return envelope();
    });
    ASSERT_TRUE(switchToSampleOrganisation().has_value());
    Router::instance().push(Routes::customNavigation());
    ASSERT_TRUE(waitUntil([&] { return item("navigationRow_custom_7") != nullptr; }, 5s));
    settle();
    // Reads the order from the row items as laid out, not from the model. A row the view has not
    // created shows as "?", which is why only the top three are compared.
    const auto rowOrder = [&] {
        QStringList out;
        QQuickItem* list = item("navigationList");
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            out << (row ? row->objectName().mid(QStringLiteral("navigationRow_").size()) : QString("?"));
        }
        return out;
    };
    ASSERT_EQ(rowOrder().mid(0, 3), (QStringList{"info", "activity", "questionnaire"}));

    // The first row by its handle, down over the third: the line shows under it.
    QQuickItem* handle = findItem(item("navigationRow_info"), "dragHandle");
    QQuickItem* third = item("navigationRow_questionnaire");
    ASSERT_TRUE(handle && third);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    // Keeps the x of the handle's centre and takes the middle of the third row for y, so the
    // pointer moves straight down.
    const QPoint over = third->mapToScene(QPointF(handle->x() + handle->width() / 2, third->height() / 2)).toPoint();
    // The button is held until the release below, so the marker and opacity checks see the drag in
    // progress. Five small moves stand for a real drag, and the fifth lands exactly on the target
    // point.
    QTest::mousePress(app->window(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(app->window(), from + (over - from) * step / 5, 20);
    settle();
    QQuickItem* marker = findItem(third, "dropMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->y() + marker->height(), third->height()) << "below the row it passes going down";
    EXPECT_FALSE(findItem(item("navigationRow_activity"), "dropMarker")->isVisible());
    EXPECT_LT(item("navigationRow_info")->opacity(), 1.0);
    QTest::mouseRelease(app->window(), Qt::LeftButton, Qt::NoModifier, over);
    settle();
    // The row is taken out and put in at the third place, so the two rows it passed each move up
    // by one: a move, not a swap.
    EXPECT_EQ(rowOrder().mid(0, 3), (QStringList{"activity", "questionnaire", "info"}));
    EXPECT_FALSE(marker->isVisible());

    // A new category: its name, then the list again with it last.
    // The dialog lies in the window's overlay, not in the page.
    const auto shown = [&](const char* name) -> QQuickItem* {
        QQuickItem* found = findItem(app->window()->contentItem(), name);
        return found && found->isVisible() ? found : nullptr;
    };
    spin(300ms);
    tap("newCategoryButton");
    ASSERT_TRUE(waitUntil([&] { return shown("categoryNameField") != nullptr; }, 5s));
    spin(300ms); // the dialog's opening
    shown("categoryNameField")->setProperty("text", "义工");
    settle();
    QQuickItem* save = shown("categoryNameSave");
    ASSERT_NE(save, nullptr);
    QMetaObject::invokeMethod(save, "clicked");
    auto* navigation = page()->property("controller").value<CustomNavigationController*>();
    ASSERT_NE(navigation, nullptr);
    // Ids come from the controller's model, so they do not depend on which rows the view has
    // created.
    const auto ids = [&] {
        QStringList out;
        for (const NavigationItem& i : navigation->navigationItems()->items())
            out << i.id;
        return out;
    };
    // The id custom_8 comes from the server's list, so it appears only after the save has been
    // answered and the list fetched again. Waiting for the loading flag as well keeps the next
    // step off a reload still under way.
    ASSERT_TRUE(waitUntil([&] { return ids().contains("custom_8") && !navigation->isLoading(); }, 5s))
        << ids().join(",").toStdString() << (navigation->isLoading() ? " loading" : "");
    settle();
    EXPECT_EQ(bodiesTo("POST", "/tenant/customContentCategories").value(0)["customCategory"].toString(), "义工");
    // Six built-in entries come before the organisation's own categories, so position 6 is the
    // first custom one.
    EXPECT_EQ(ids().mid(6), (QStringList{"custom_7", "custom_8"}));

    // Deleting one asks first, then the row goes.
    navigation->confirmAndDeleteCategory(int(ids().indexOf("custom_7")));
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    // The request is copied because answering it closes it, and its id is what ties the answer to
    // this question.
    const Feedback::Request ask = Feedback::instance().openRequests().front();
    EXPECT_EQ(ask.message, QString::fromUtf8("您确定要删除分类 \"故事\" 吗？"));
    Feedback::instance().answer(ask.id, true);
    ASSERT_TRUE(waitUntil([&] { return !ids().contains("custom_7") && !navigation->isLoading(); }, 5s));
    EXPECT_EQ(server.requestsTo("DELETE", "/tenant/customContentCategories/7").size(), 1);
    // With 7 gone, category 8 moves up to position 6 and the built-in entries before it keep their
    // places.
    EXPECT_EQ(ids().mid(6), QStringList{"custom_8"});
}

} // namespace
