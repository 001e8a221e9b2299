// "/my-help-requests" opened from the profile menu: its cards and the help
// detail they open.
#include "features/auth/auth_fixture.h"
#include "features/dashboard/dashboard_controller.h"
#include "route_names.h"

#include "support/content_services.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Runs the list page in the whole app with user 7 signed in, once through the profile menu and
// once by a direct push. Each test registers its answer for the content list before the page
// opens, because opening it is what asks for the list. The checks then read only what is on screen
// and the current route.
class MyHelpRequestsPageTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        settle();
    }
};

TEST_F(MyHelpRequestsPageTest, TheProfileMenuOpensTheListAndACardOpensTheHelpDetail)
{
    // Two records from id 30, so cards 30 and 31. Two out of a page of fifteen is a short page,
    // which ends the list and lets the end text show.
    server.on("GET", "/personal/user/contents", envelope(pageOf(contentRecords(30, 2, "HELP"), 1, 15)));
    // Index 3 is the dashboard tab that holds the profile menu.
    ServiceRegistry::instance().find<DashboardController>()->changeIndex(3);
    // The menu shows once the profile has loaded, later on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return isShown("menuRow_my_help_requests"); }, 5s));
    tap("menuRow_my_help_requests");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/my-help-requests"; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "ownContent_31") != nullptr; }, 5s));
    settle();
    EXPECT_EQ(textOf("endText"), QString::fromUtf8("冇更多啦"));

    tap("cardTapArea");
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/help-detail"; }, 3s));
}

TEST_F(MyHelpRequestsPageTest, NoHelpRequestsShowTheEmptyText)
{
    // The push skips the menu, since only the empty page matters here.
    server.on("GET", "/personal/user/contents", envelope(pageOf({}, 1, 15)));
    Router::instance().push(Routes::myHelpRequests());
    ASSERT_TRUE(waitUntil([&] { return isShown("emptyText"); }, 5s));
    EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("您還未發佈過求助"));
}

} // namespace
