// Profile editing in the running app, opened from the profile tab's menu:
// a save goes out once and closes the page.
#include "features/auth/auth_fixture.h"
#include "features/dashboard/dashboard_controller.h"
#include "features/profile/profile_edit_controller.h"
#include "route_names.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

class ProfilePagesTest : public AppPagesTest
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

TEST_F(ProfilePagesTest, ASavedNameGoesOutOnceAndClosesTheEditPage)
{
    // Slow enough for a second press to land while the first is on its way.
    server.on("PATCH", "/personal/user/nicknames", envelope().after(300ms));
    ServiceRegistry::instance().find<DashboardController>()->changeIndex(3);
    ASSERT_TRUE(waitUntil([&] { return isShown("menuRow_profile_edit"); }, 5s));
    tap("menuRow_profile_edit");
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::profileEdit() && page(); }, 3s));
    ASSERT_TRUE(waitUntil([&] { return isEnabled("saveButton"); }, 3s));
    ServiceRegistry::instance().find<ProfileEditController>()->setNickname(QString::fromUtf8("小明"));

    tap("saveButton");
    EXPECT_FALSE(isShown("saveButton")) << "the spinner stands in its place";
    // Enter in the name field saves too, but not a second time.
    QQuickItem* field = item("nicknameField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{"/dashboard"}; }, 5s))
        << Router::instance().stackNames().join(",").toStdString();
    const QList<QJsonObject> sent = bodiesTo("PATCH", "/personal/user/nicknames");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["nickname"].toString(), QString::fromUtf8("小明"));
}

} // namespace
