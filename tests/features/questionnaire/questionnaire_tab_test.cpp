// The home page's questionnaire tab against the loopback server: ten a
// page, a fresh first page each time the tab shows, the cards, and opening.
#include "features/auth/auth_fixture.h"
#include "features/questionnaire/questionnaire_tab_controller.h"
#include "route_names.h"
#include "routes.h"
#include "support/model_check.h"

#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the questionnaire tab through the home page and compares three things: the controller's
// list model, the items on screen and the queries the server recorded. Showing tab 3 starts the
// load, so each test registers its reply for /questionnaires first, then calls showHomeTab(3),
// then waitForList before it reads the list. A later registration for the same method and path
// takes over from the earlier one, which lets one test serve 25 questionnaires and then 3. SetUp
// leaves a signed-in user on the dashboard with the request record empty.
class QuestionnaireTabTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        server.on("GET", "/contents/recommendations", envelope(pageOf({})));
        // The detail page is not ours: a route without a page shows where a tap leads.
        std::vector<RouteDefinition> routes = AppRoutes::routes();
        RouteDefinition detail;
        detail.name = Routes::questionnaireDetail();
        // Goes to the front so that it stands ahead of an entry with the same name in the app's
        // own table.
        routes.insert(routes.begin(), detail);
        launch(QStringLiteral("/dashboard"));
        Router::instance().setRoutes(routes);
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        // Drops what the launch and the sign-in asked for, so that pagesAsked and the other
        // request checks see only the test's own traffic.
        server.clearRequests();
    }

    // The defaults give a card that is still open: a deadline far ahead and nothing submitted.
    // "finished" stays false in every case, so the cards' states in these tests come from the
    // deadline and the submission alone.
    static QJsonObject questionnaire(qint64 id, const QString& deadline = "2099-01-01T00:00:00",
                                     bool submitted = false)
    {
        return {{"id", id},
                {"title", QStringLiteral("问卷 %1").arg(id)},
                {"content", "说明"},
                {"deadline", deadline},
                {"submitted", submitted},
                {"finished", false},
                {"createTime", "2026-04-01T10:00:00"},
                {"updateTime", "2026-04-01T10:00:00"},
                {"pubId", QJsonObject{{"userNickname", "阿明"}}}};
    }

    /// `count` questionnaires numbered from 1, paged as asked.
    void serveAll(int count, std::chrono::milliseconds delay = 0ms)
    {
        // The handler outlives this call, so it holds count and delay by value. With 25
        // questionnaires and a page size of 10, page 3 runs from 21 to min(25, 30) and holds five;
        // page 4 would start at 31 and come back empty.
        server.on("GET", "/questionnaires", [count, delay](const RecordedRequest& r) {
            const int number = r.queryValue("pageNumber").value_or("1").toInt();
            const int size = r.queryValue("pageSize").value_or("20").toInt();
            QJsonArray out;
            for (int i = (number - 1) * size + 1; i <= std::min(count, number * size); ++i)
                out.append(questionnaire(i));
            return envelope(pageOf(out, number, size, count)).after(delay);
        });
    }

    // ASSERT_NE returns from this helper only, so a missing tab bar is recorded as a failure but
    // the calling test still runs on.
    void showHomeTab(int index)
    {
        QQuickItem* tabs = item("homeTabs");
        ASSERT_NE(tabs, nullptr);
        tabs->setProperty("currentIndex", index);
        settle();
    }
    QuestionnaireTabController& controller() const
    {
        return *ServiceRegistry::instance().find<QuestionnaireTabController>();
    }
    // Waits until the first load, the refresh and the next-page load are all over, and returns
    // false after five seconds. True says nothing about success, since a failed load ends the same
    // way. The flags are also down before a load starts, so show the tab first.
    bool waitForList()
    {
        ListModelBase* list = controller().questionnaires();
        const bool done =
            waitUntil([list] { return !list->loading() && !list->refreshing() && !list->loadingMore(); }, 5s);
        settle();
        return done;
    }
    // Gives the raw query strings in the order they were recorded, so one comparison covers the
    // page numbers, the other parameters and the number of requests.
    QStringList pagesAsked() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requestsTo("GET", "/questionnaires"))
            out << r.query;
        return out;
    }
};

TEST_F(QuestionnaireTabTest, PagesByTenAndReloadsEachTimeTheTabShows)
{
    serveAll(25);
    showHomeTab(3);
    ASSERT_TRUE(waitForList());
    ModelCheck check(controller().questionnaires());
    // The view may already have asked for a further page to fill itself, so the exact size is left
    // open: 10 and 20 both pass, while 25 would mean the list ran to its end without scrolling.
    EXPECT_EQ(controller().questionnaireList().size() % 10, 0) << "whole pages until the short one";

    // Scrolling to the end asks for the next page until a short one ends the list.
    QQuickItem* view = findItem(item("questionnaireList"), "listView");
    ASSERT_NE(view, nullptr);
    // Every page that arrives moves the end further down, so each poll scrolls again until the
    // model reports its end.
    ASSERT_TRUE(waitUntil(
        [&] {
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            return controller().questionnaires()->atEnd();
        },
        5s));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(controller().questionnaireList().size(), 25);
    // The rows of the last page push the end text down, so the view is scrolled once more before
    // its visibility is checked.
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    settle();
    QQuickItem* end = findItem(item("questionnaireList"), "endText");
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isVisible());
    EXPECT_EQ(end->property("text").toString(), QString::fromUtf8("--- 已经到底啦 ---"));
    // The third page brings five rows instead of ten, which ends the list: a fourth request would
    // make this comparison fail.
    EXPECT_EQ(pagesAsked(), (QStringList{"pageNumber=1&pageSize=10&paginationNeeded=true",
                                         "pageNumber=2&pageSize=10&paginationNeeded=true",
                                         "pageNumber=3&pageSize=10&paginationNeeded=true"}));

    // Back on the tab: the list starts empty and the first page comes again.
    server.clearRequests();
    // The delay keeps the reply back long enough for the empty list and the spinner to be seen
    // below.
    serveAll(3, 200ms);
    // Tab 3 is already current, so the test has to leave it first; setting the same index again
    // would not be a change.
    showHomeTab(0);
    showHomeTab(3);
    EXPECT_EQ(controller().questionnaireList().size(), 0);
    EXPECT_TRUE(findItem(item("questionnaireList"), "firstPageSpinner")->isVisible());
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(controller().questionnaireList().size(), 3);
    EXPECT_EQ(pagesAsked(), QStringList{"pageNumber=1&pageSize=10&paginationNeeded=true"});
}

TEST_F(QuestionnaireTabTest, CardsShowTheirStateAndOpenTheDetailInEveryState)
{
    // All three come in one fixed reply, whatever page is asked for.
    server.on("GET", "/questionnaires",
              envelope(pageOf({questionnaire(1), questionnaire(2, "2020-01-01T00:00:00"),
                               questionnaire(3, "2020-01-01T00:00:00", true)})));
    showHomeTab(3);
    ASSERT_TRUE(waitForList());

    struct Case
    {
        const char* card;
        QString chip; ///< empty: no chip
        bool struck;
    };
    // The second and third share a past deadline. The third is submitted as well, and that decides
    // its chip, while the title is struck through in both.
    const QList<Case> cases{
        {"questionnaireCard_1", "", false},
        {"questionnaireCard_2", "已截止", true},
        {"questionnaireCard_3", "已完成", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        QQuickItem* card = item(c.card);
        ASSERT_NE(card, nullptr);
        QQuickItem* chip = findItem(card, "questionnaireChip");
        // The chip item is looked up in every card, including the open one, where it has to be
        // hidden.
        EXPECT_EQ(chip->isVisible(), !c.chip.isEmpty());
        if (!c.chip.isEmpty()) {
            EXPECT_EQ(chip->childItems().at(0)->property("text").toString(), c.chip);
        }
        QQuickItem* title = findItem(card, "questionnaireTitle");
        EXPECT_EQ(title->property("font").value<QFont>().strikeOut(), c.struck);
        EXPECT_TRUE(findItem(card, "questionnaireSubtitle")
                        ->property("text")
                        .toString()
                        .startsWith("发布者: 阿明 | 截止于: "));

        tap(c.card);
        ASSERT_EQ(Router::instance().currentRoute(), Routes::questionnaireDetail());
        // section takes what follows the first underscore, so "questionnaireCard_2" gives 2, the
        // id the detail page must receive.
        EXPECT_EQ(Router::instance().currentContext()->argument,
                  QVariant::fromValue(QString(c.card).section('_', 1).toLongLong()));
        // The next card can only be tapped once the list is in front again.
        Router::instance().back();
        settle();
    }
}

TEST_F(QuestionnaireTabTest, AFailedLoadShowsNoSnackbar)
{
    server.on("GET", "/questionnaires", businessError(500, "服务维护中"));
    showHomeTab(3);
    // This passes only if the failure also clears the loading flags; a list stuck in loading would
    // time out here.
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(controller().questionnaireList().isEmpty());
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
}

} // namespace
