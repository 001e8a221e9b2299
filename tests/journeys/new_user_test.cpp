// A newcomer's way in, from a fresh start against the development server's
// sign-in area and its sample account: the guest dashboard, an action that
// needs an account, the sign-in dialog, the entry page, signing in, the
// profile tab showing the account, and signing out again.
#include "dev_api.h"
#include "features/auth/auth_fixture.h"
#include "features/dashboard/dashboard_controller.h"
#include "route_names.h"
#include "support/qml_warnings.h"

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

class NewUserTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        devApi.install(server);
        launch(QStringLiteral("/splash"));
    }

    devserver::DevApi devApi{devserver::SampleData::standard(), devserver::TokenIssuer()};
};

TEST_F(NewUserTest, FromTheGuestDashboardThroughSignInToTheProfileAndOut)
{
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s));
    settle();
    EXPECT_FALSE(session().isAuthenticated());

    // The profile tab of a guest: the placeholder, and a menu that asks for an account.
    tap("tab_profile");
    ASSERT_TRUE(waitUntil([&] { return isShown("profileNickname"); }, 2s));
    EXPECT_EQ(textOf("profileNickname"), QString::fromUtf8("加载中..."));
    tap("menuRow_profile_edit");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 2s));

    // The entry page, then sign-in by password with the README's sample account.
    tap("passwordOption");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/login"; }, 2s));
    type("phoneInput", QStringLiteral("60000001"));
    type("passwordInput", QStringLiteral("Passw0rd!"));
    tap("loginButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{"/dashboard"}; }, 5s))
        << textOf("errorLine").toStdString();
    EXPECT_TRUE(session().isAuthenticated());

    // The dashboard opens on the tab that was selected: the profile shows the account.
    ASSERT_TRUE(waitUntil([&] { return isShown("profileNickname") && textOf("profileNickname") == QString::fromUtf8("陈大文"); }, 5s))
        << textOf("profileNickname").toStdString();
    EXPECT_TRUE(textOf("profileUsername").endsWith(QStringLiteral(": demo"))) << textOf("profileUsername").toStdString();

    // Signing out from the account switcher (the home page's avatar opens it).
    // The sample avatars live on a host this test does not serve.
    ToleratedQmlWarnings missingPictures;
    Router::instance().push(Routes::accountSelection());
    ASSERT_TRUE(waitUntil([&] { return isShown("logoutButton"); }, 3s));
    tap("logoutButton");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{"/selection"}; }, 5s))
        << Router::instance().stackNames().join(",").toStdString();
    EXPECT_FALSE(session().isAuthenticated());
    EXPECT_TRUE(session().accounts().isEmpty());
}

} // namespace
