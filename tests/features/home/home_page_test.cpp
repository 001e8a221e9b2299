// The home page in the running app: its tabs, the lists' empty and end
// texts, the feed's error view and its retry, which taps on the recommended
// tab load its first page again, the search field's type dialog and what a
// dismissal of it opens, and the questionnaire tab after another account.
#include "features/auth/auth_fixture.h"
#include "features/home/home_controller.h"
#include "features/questionnaire/questionnaire_tab_controller.h"
#include "platform/i18n/translations.h"
#include "route_names.h"
#include "routes.h"
#include "support/list_state.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStyleHints>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Starts each test signed in on the dashboard, with the feed loaded and the request log empty, so
// a test's request counts begin with its own actions. A handler a test registers for the same path
// takes the place of the one from SetUp for later requests.
class HomePageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        // A request without a content type is the recommended feed and gets item 1; a HELP request
        // gets item 2. The different ids let a test tell from the card's name which answer a list
        // received.
        server.on("GET", "/contents/recommendations", [](const RecordedRequest& r) {
            const QString type = r.queryValue("contentType").value_or("INFO");
            return envelope(pageOf({QJsonObject{{"id", type == "HELP" ? 2 : 1},
                                                {"createTime", "2026-05-01T10:00:00"},
                                                {"updateTime", "2026-05-01T10:00:00"},
                                                {"pubTime", "2026-05-01T10:00:00"},
                                                {"title", "社区 " + type},
                                                {"contentType", type}}}));
        });
        server.on("GET", "/questionnaires", envelope(pageOf({})));
        // The organisation search is not ours: a route without a page shows where a choice leads.
        std::vector<RouteDefinition> routes = AppRoutes::routes();
        // Added only when no route has that name yet, so a real page is not shadowed by the empty
        // one.
        if (std::none_of(routes.begin(), routes.end(),
                         [](const RouteDefinition& r) { return r.name == Routes::tenantSearch(); })) {
            RouteDefinition search;
            search.name = Routes::tenantSearch();
            routes.insert(routes.begin(), search);
        }
        launch(QStringLiteral("/dashboard"));
        Router::instance().setRoutes(routes);
        // The order of the waits matters: first a feed request must have been seen, then the list
        // must be idle. Checking only for an idle list could pass before the load has begun, and
        // its request would then land in the log of the test.
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        ASSERT_TRUE(waitUntil([&] { return !recommendedPages().isEmpty(); }, 5s));
        // The sign-in loads the feed again; its requests belong to the set-up.
        const ListModelBase* feed = ServiceRegistry::instance().find<HomeController>()->feedItems();
        ASSERT_TRUE(waitUntil([&] { return !listBusy(feed); }, 5s));
        settle();
        server.clearRequests();
    }

    /// The recommended pages asked for (no content type), by page number.
    QStringList recommendedPages() const
    {
        // Requests from the help list carry a content type and are left out. A missing page number
        // becomes "?", so it fails a comparison instead of going unnoticed.
        QStringList out;
        for (const RecordedRequest& r : server.requestsTo("GET", "/contents/recommendations"))
            if (!r.queryValue("contentType")) out << r.queryValue("pageNumber").value_or("?");
        return out;
    }
    /// A tap soon after the last one would make a double click.
    void tapLater(const QString& name)
    {
        // Waits out the platform's double-click interval plus 50 ms, so with an interval of 400 ms
        // the tap comes after 450 ms. The pause after the tap lets its effects start.
        spin(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
        tap(name);
        spin(100ms);
    }
    /// The item named `name` inside the list named `list`.
    QQuickItem* inList(const QString& list, const QString& name) const { return findItem(item(list), name); }
    bool shownInList(const QString& list, const QString& name) const
    {
        // A missing item counts as not shown. Opacity is checked as well, since a fully
        // transparent item still reports itself visible.
        QQuickItem* i = inList(list, name);
        return i && i->isVisible() && i->opacity() > 0;
    }
    void submitSearch(const QString& text)
    {
        type("searchField", text);
        // The key press is sent to the window, which hands it to the item with active focus, so
        // the field must have the focus first.
        item("searchField")->forceActiveFocus();
        QTest::keyClick(app->window(), Qt::Key_Return);
        settle();
    }
};

TEST_F(HomePageTest, TheTabsAndTheEndOfEachList)
{
    QStringList titles;
    for (const char* key : {"recommend", "activity", "help", "questionnaire"})
        titles << textOf(QStringLiteral("homeTab_") + key);
    EXPECT_EQ(titles, (QStringList{tr_("recommend"), tr_("activity"), tr_("help"), tr_("questionnaire")}));

    // A short first page: the card, then the end text.
    ASSERT_TRUE(waitUntil([&] { return inList("recommendedList", "feedItemCard_1") != nullptr; }, 3s));
    EXPECT_TRUE(shownInList("recommendedList", "endText"));
    EXPECT_EQ(inList("recommendedList", "endText")->property("text").toString(), "--- 已经到底啦 ---");

    // An empty help list shows the same end text and nothing else.
    server.on("GET", "/contents/recommendations", envelope(pageOf({})));
    // The empty answer has to be in place before this tap; with the answer from SetUp the help
    // list would receive card 2.
    tapLater("homeTab_help");
    ASSERT_TRUE(waitUntil([&] { return shownInList("helpList", "emptyText"); }, 3s));
    EXPECT_EQ(inList("helpList", "emptyText")->property("text").toString(), "--- 已经到底啦 ---");
    EXPECT_EQ(inList("helpList", "feedItemCard_2"), nullptr);
}

TEST_F(HomePageTest, AFailedFeedShowsTheErrorViewUntilARetryLoadsIt)
{
    // The set-up left a card in the feed, so the failure is tried on a list that is emptied first;
    // only then does the error view have the space to itself.
    server.on("GET", "/contents/recommendations", Reply::json(QJsonObject{}, 500));
    // As after another account: the list empties and loads its first page again.
    static_cast<PagedListModelBase*>(ServiceRegistry::instance().find<HomeController>()->feedItems())->reload();
    ASSERT_TRUE(waitUntil([&] { return shownInList("recommendedList", "errorState"); }, 3s));
    EXPECT_TRUE(inList("recommendedList", "errorText")->property("text").toString().contains("500"))
        << "the error's text form";
    EXPECT_EQ(inList("recommendedList", "retryButton")->property("text").toString(), "点击重试");
    EXPECT_EQ(inList("recommendedList", "feedItemCard_1"), nullptr) << "the error view replaces the list";

    // The good answer must be registered before the retry, which sends its request as soon as the
    // button is clicked.
    server.on("GET", "/contents/recommendations",
              envelope(pageOf({QJsonObject{{"id", 1},
                                           {"createTime", "2026-05-01T10:00:00"},
                                           {"updateTime", "2026-05-01T10:00:00"},
                                           {"pubTime", "2026-05-01T10:00:00"},
                                           {"title", "社区 INFO"},
                                           {"contentType", "INFO"}}})));
    // Emits the button's signal directly, so the test does not depend on where the button lies or
    // whether it is scrolled into view.
    QMetaObject::invokeMethod(inList("recommendedList", "retryButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return inList("recommendedList", "feedItemCard_1") != nullptr; }, 3s));
    EXPECT_FALSE(shownInList("recommendedList", "errorState"));
}

TEST_F(HomePageTest, TheCardsManagementModeShowsItsFooterInsteadOfTheCounters)
{
    ASSERT_TRUE(waitUntil([&] { return inList("recommendedList", "feedItemCard_1") != nullptr; }, 3s));
    QQuickItem* card = inList("recommendedList", "feedItemCard_1");
    EXPECT_FALSE(findItem(card, "managementFooter")->isVisible()) << "the feed's cards show their counters";

    // The properties are set on the live card from outside, as no list on this page turns
    // management mode on. Deleting is the only action allowed here, so the delete button is the
    // one expected to be enabled.
    card->setProperty("isManagementMode", true);
    card->setProperty("canDelete", true);
    settle();
    EXPECT_FALSE(findItem(card, "counterFooter")->isVisible());
    ASSERT_TRUE(findItem(card, "managementFooter")->isVisible());
    struct Button
    {
        const char* name;
        const char* text;
        bool enabled;
    };
    for (const Button& b : {Button{"blockButton", "屏蔽", false}, Button{"editButton", "编辑", false},
                            Button{"deleteButton", "删除", true}}) {
        SCOPED_TRACE(b.name);
        QQuickItem* button = findItem(card, b.name);
        EXPECT_EQ(button->property("text").toString(), QString::fromUtf8(b.text));
        EXPECT_EQ(button->isEnabled(), b.enabled) << "a button without its action is disabled; 编辑 always";
    }
    // The card's signals are declared in QML and have no C++ member to point to, so the spies name
    // them by string. The second spy shows that a click on delete does not also report a block.
    QSignalSpy deletes(card, SIGNAL(deleteTapped()));
    QSignalSpy blocks(card, SIGNAL(blockTapped()));
    QMetaObject::invokeMethod(findItem(card, "deleteButton"), "clicked");
    EXPECT_EQ(deletes.size(), 1);
    EXPECT_EQ(blocks.size(), 0);
}

// The steps run in one session and build on each other: whether a tap reloads depends on the tab
// the step before left open. Coming back from help asks for nothing, and the next tap on the same
// tab asks for page 1. Reordering the rows changes what they should expect.
TEST_F(HomePageTest, OnlyATapOnTheRecommendedTabWhileItIsShownReloadsIt)
{
    struct Step
    {
        const char* tab;
        QStringList pages; ///< recommended pages the tap asks for
    };
    const Step steps[] = {
        {"homeTab_recommend", {"1"}}, // selected from the start
        {"homeTab_help", {}},
        {"homeTab_recommend", {}}, // only switches back
        {"homeTab_recommend", {"1"}},
        {"homeTab_recommend", {"1"}},
        {"homeTab_questionnaire", {}},
        {"homeTab_recommend", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        server.clearRequests();
        tapLater(s.tab);
        // With no pages expected this holds at once, since 0 >= 0. The pause in tapLater and the
        // settle below are then what give an unwanted request time to appear. The exact comparison
        // also catches a double load, which would give two entries of "1".
        EXPECT_TRUE(waitUntil([&] { return recommendedPages().size() >= s.pages.size(); }, 3s));
        settle();
        EXPECT_EQ(recommendedPages(), s.pages);
    }
}

TEST_F(HomePageTest, TheSearchTypeDialogOpensTheChosenSearchAndADismissalNothing)
{
    submitSearch("");
    EXPECT_TRUE(Feedback::instance().openRequests().empty()) << "an empty search does nothing";

    submitSearch("社区");
    ASSERT_EQ(dialog().title, QStringLiteral("搜索 \"社区\""));
    EXPECT_EQ(dialog().message, QStringLiteral("请选择您要搜索的类型："));
    // Escape is sent only once the dialog's button is visible, so the key reaches an open dialog
    // and not the page beneath it.
    ASSERT_TRUE(waitUntil([&] { return overlayItem("dialogConfirm") && overlayItem("dialogConfirm")->isVisible(); },
                          2s));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    waitForPopupsToClose();
    // Time for a wrong navigation to happen, so that the route check below means something.
    spin(100ms);
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    ASSERT_EQ(currentRoute(), "/dashboard") << "a dismissal chooses nothing";

    struct Case
    {
        const char* button;
        QString route;
    };
    // Both buttons are choices: the cancel button opens the organisation search and the confirm
    // button the content search. That is why a dismissal has to be told apart from a press on
    // cancel, and why Escape is tested separately above.
    for (const Case& c : {Case{"dialogCancel", Routes::tenantSearch()},
                          Case{"dialogConfirm", Routes::contentSearchResults()}}) {
        SCOPED_TRACE(c.button);
        submitSearch("社区");
        ASSERT_TRUE(waitUntil([&] { return overlayItem(c.button) && overlayItem(c.button)->isVisible(); }, 2s));
        QQuickItem* button = overlayItem(c.button);
        // The click goes to the window, so the middle of the button is converted from its own
        // coordinates to the scene's.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == c.route; }, 3s));
        EXPECT_EQ(Router::instance().currentContext()->argument.toMap(), (QVariantMap{{"keyword", "社区"}}));
        // Each case starts from the dashboard, so the way back must be complete before the next
        // search is submitted.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
        settle();
        EXPECT_EQ(textOf("searchField"), QStringLiteral("社区")) << "the field keeps its text";
    }
}

TEST_F(HomePageTest, AnotherAccountEmptiesTheQuestionnaireTabAndLoadsItAgain)
{
    server.on("GET", "/questionnaires",
              envelope(pageOf({QJsonObject{{"id", 5},
                                           {"title", "问卷 5"},
                                           {"content", "说明"},
                                           {"deadline", "2099-01-01T00:00:00"},
                                           {"submitted", false},
                                           {"finished", false},
                                           {"pubId", QJsonObject{{"userNickname", "阿明"}}},
                                           {"createTime", "2026-04-01T10:00:00"},
                                           {"updateTime", "2026-04-01T10:00:00"}}})));
    // Index 3 is the fourth tab, the questionnaires, in the order the titles are checked in the
    // first test.
    item("homeTabs")->setProperty("currentIndex", 3);
    settle();
    auto& tab = *ServiceRegistry::instance().find<QuestionnaireTabController>();
    ASSERT_TRUE(waitUntil([&] { return tab.questionnaireList().size() == 1; }, 5s));

    server.clearRequests();
    // The delay keeps the new answer away while the list is checked. As that answer is empty too,
    // an immediate one could empty the list by itself and hide a missing clear.
    server.on("GET", "/questionnaires", envelope(pageOf({})).after(300ms));
    awaitTask(session().clearSession());
    // Read without waiting: the old account's questionnaires must be gone by the time clearing the
    // session has finished, not when the next answer comes.
    EXPECT_TRUE(tab.questionnaireList().isEmpty()) << "emptied at once";
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/questionnaires").isEmpty(); }, 3s));
    // The reload starts from page 1 and does not carry on from where the previous account's list
    // had got to.
    EXPECT_EQ(server.requestsTo("GET", "/questionnaires").front().queryValue("pageNumber"), "1");
}

} // namespace
