// The home page in the running app: which taps on the recommended tab load
// its first page again, the search field's type dialog and what a dismissal
// of it opens, and the questionnaire tab after another account.
#include "features/auth/auth_fixture.h"
#include "features/questionnaire/questionnaire_tab_controller.h"
#include "route_names.h"
#include "routes.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QStyleHints>

using namespace nestvale;
using namespace nestvale::test;

namespace {

class HomePageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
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
        if (std::none_of(routes.begin(), routes.end(),
                         [](const RouteDefinition& r) { return r.name == Routes::tenantSearch(); })) {
            RouteDefinition search;
            search.name = Routes::tenantSearch();
            routes.insert(routes.begin(), search);
        }
        launch(QStringLiteral("/dashboard"));
        Router::instance().setRoutes(routes);
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        ASSERT_TRUE(waitUntil([&] { return !recommendedPages().isEmpty(); }, 5s));
        settle();
        server.clearRequests();
    }

    /// The recommended pages asked for (no content type), by page number.
    QStringList recommendedPages() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requestsTo("GET", "/contents/recommendations"))
            if (!r.queryValue("contentType")) out << r.queryValue("pageNumber").value_or("?");
        return out;
    }
    /// A tap soon after the last one would make a double click.
    void tapLater(const QString& name)
    {
        spin(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
        tap(name);
        spin(100ms);
    }
    QQuickItem* overlayItem(const QString& name) const
    {
        return findItem(app->window()->contentItem(), name);
    }
    void submitSearch(const QString& text)
    {
        type("searchField", text);
        item("searchField")->forceActiveFocus();
        QTest::keyClick(app->window(), Qt::Key_Return);
        settle();
    }
};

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
    ASSERT_TRUE(waitUntil([&] { return overlayItem("dialogConfirm") && overlayItem("dialogConfirm")->isVisible(); },
                          2s));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    waitForPopupsToClose();
    spin(100ms);
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
    ASSERT_EQ(currentRoute(), "/dashboard") << "a dismissal chooses nothing";

    struct Case
    {
        const char* button;
        QString route;
    };
    for (const Case& c : {Case{"dialogCancel", Routes::tenantSearch()},
                          Case{"dialogConfirm", Routes::contentSearchResults()}}) {
        SCOPED_TRACE(c.button);
        submitSearch("社区");
        ASSERT_TRUE(waitUntil([&] { return overlayItem(c.button) && overlayItem(c.button)->isVisible(); }, 2s));
        QQuickItem* button = overlayItem(c.button);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == c.route; }, 3s));
        EXPECT_EQ(Router::instance().currentContext()->argument.toMap(), (QVariantMap{{"keyword", "社区"}}));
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
    item("homeTabs")->setProperty("currentIndex", 3);
    settle();
    auto& tab = *ServiceRegistry::instance().find<QuestionnaireTabController>();
    ASSERT_TRUE(waitUntil([&] { return tab.questionnaireList().size() == 1; }, 5s));

    server.clearRequests();
    server.on("GET", "/questionnaires", envelope(pageOf({})).after(300ms));
    awaitTask(session().clearSession());
    EXPECT_TRUE(tab.questionnaireList().isEmpty()) << "emptied at once";
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/questionnaires").isEmpty(); }, 3s));
    EXPECT_EQ(server.requestsTo("GET", "/questionnaires").front().queryValue("pageNumber"), "1");
}

} // namespace
