// Profile editing in the running app, opened from the profile tab's menu:
// a save goes out once and closes the page; each row's value stands on its
// label's line.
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
    void openEditPage()
    {
        ServiceRegistry::instance().find<DashboardController>()->changeIndex(3);
        ASSERT_TRUE(waitUntil([&] { return isShown("menuRow_profile_edit"); }, 5s));
        tap("menuRow_profile_edit");
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::profileEdit() && page(); }, 3s));
        ASSERT_TRUE(waitUntil([&] { return isEnabled("saveButton"); }, 3s));
    }
};

TEST_F(ProfilePagesTest, ASavedNameGoesOutOnceAndClosesTheEditPage)
{
    // Slow enough for a second press to land while the first is on its way.
    server.on("PATCH", "/personal/user/nicknames", envelope().after(300ms));
    openEditPage();
    if (HasFatalFailure()) return;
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

TEST_F(ProfilePagesTest, EachRowsValueStandsOnItsLabelsLine)
{
    openEditPage();
    if (HasFatalFailure()) return;
    ServiceRegistry::instance().find<ProfileEditController>()->setNickname(QStringLiteral("Alice 小明"));
    ASSERT_TRUE(waitForFrame());
    const auto baseline = [](QQuickItem* text) { return text->mapToScene(QPointF(0, text->baselineOffset())).y(); };
    // A text value, a typed one and a shown one.
    for (const char* row : {"phoneRow", "nicknameRow", "emailRow"}) {
        SCOPED_TRACE(row);
        QQuickItem* box = item(row);
        ASSERT_NE(box, nullptr);
        QQuickItem* label = findItem(box, QStringLiteral("rowLabel"));
        QQuickItem* value = findItem(box, QStringLiteral("rowValue"));
        if (!value || !value->isVisible())
            value = findItem(box, QString::fromLatin1(row).replace(QStringLiteral("Row"), QStringLiteral("Field")));
        ASSERT_TRUE(label && value);
        EXPECT_NEAR(baseline(value), baseline(label), 0.5);
    }
}

} // namespace
