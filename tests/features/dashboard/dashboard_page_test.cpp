// The dashboard as a person uses it: the bar by keyboard, the unread dot,
// the publishing sheet and Esc.
#include "features/dashboard/dashboard_controller.h"
#include "my_app.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "startup.h"
#include "support/async.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace std::chrono_literals;

namespace {

// Depth-first search over the visual tree, the root included; the first match wins. A null root
// gives null, so a lookup inside an item that was not found yields null as well.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

class DashboardPageTest : public ::testing::Test
{
protected:
    // The order matters: startUp() prepares the registry before MyApp is created, and the
    // controller is looked up only after build(). Animations are turned off before the first page
    // is built, so no transition runs while a test looks for items.
    void SetUp() override
    {
        test::awaitTask(startUp(ServiceRegistry::instance()));
        app = std::make_unique<MyApp>(QStringLiteral("/dashboard"), std::nullopt);
        Router::instance().setAnimationsEnabled(false);
        app->build();
        controller = ServiceRegistry::instance().find<DashboardController>();
        window = app->window();
        window->requestActivate();
        // The tests use the tab items straight away, so the set-up ends only once the first tab is
        // in the page.
        ASSERT_TRUE(test::waitUntil([&] { return findItem(page(), "tab_home") != nullptr; }, 5s));
    }
    // Open requests are dismissed while the window still exists, and the app is destroyed before
    // the registry is cleared. The raw controller and window pointers own nothing and must not be
    // used after this.
    void TearDown() override
    {
        Feedback::instance().dismissAll();
        app.reset();
        ServiceRegistry::instance().clear();
    }
    QQuickItem* page() const { return Router::instance().currentPage(); }
    QQuickItem* tab(const char* key) const { return findItem(page(), QStringLiteral("tab_") + key); }

    std::unique_ptr<MyApp> app;
    DashboardController* controller = nullptr;
    QQuickWindow* window = nullptr;
};

TEST_F(DashboardPageTest, TabAndEnterSelectATabAndEscClosesThePublishingSheet)
{
    // A guest: home, messages, publish, profile.
    // The bar ends the page: Shift+Tab reaches it within a few presses.
    for (int i = 0; i < 4 && window->activeFocusItem() != tab("profile"); ++i)
        QTest::keyClick(window, Qt::Key_Backtab);
    // The loop also ends after four presses without success, so the focus is checked before the
    // rest relies on it.
    ASSERT_EQ(window->activeFocusItem(), tab("profile"));
    QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_EQ(window->activeFocusItem(), tab("publish"));
    QTest::keyClick(window, Qt::Key_Return);
    // Publish is the guest's third tab, index 2. This first Enter only selects it.
    EXPECT_EQ(controller->selectedIndex(), 2);
    EXPECT_TRUE(window->title().startsWith(QString::fromUtf8("發佈"))) << window->title().toStdString();

    // The second Enter on publish opens the sheet with the guest's entries.
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 1s));
    EXPECT_EQ(Feedback::instance().openRequests().front().entries.size(), 4);
    // Gives the sheet that has just opened some event loop time before Esc is sent.
    test::spin(50ms);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([] { return Feedback::instance().openRequests().empty(); }, 1s));
    // Esc closed the sheet alone; the tab underneath is still selected.
    EXPECT_EQ(controller->selectedIndex(), 2);
}

TEST_F(DashboardPageTest, TheRedDotShowsWhileMessagesAreUnread)
{
    QQuickItem* dot = findItem(tab("messages"), "unreadDot");
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isVisible());
    controller->setTotalUnreadCount(1);
    // Checked without a wait: the dot has to follow the count within the call itself.
    EXPECT_TRUE(dot->isVisible());
    controller->changeIndex(1); // on the active icon too
    EXPECT_TRUE(dot->isVisible());
    controller->setTotalUnreadCount(0);
    EXPECT_FALSE(dot->isVisible());
    controller->setTotalUnreadCount(3);
    EXPECT_FALSE(findItem(tab("home"), "unreadDot")->isVisible()) << "only the messages tab has a dot";
}

} // namespace

TEST_F(DashboardPageTest, ATabPageIsBuiltWhenFirstShownAndKeptWhileAnotherIsShown)
{
    // Gives null both when the tab has no loader and when its loader has built nothing yet, so
    // callers needn't tell the two apart.
    auto tabPage = [&](const char* key) {
        QQuickItem* loader = findItem(page(), QStringLiteral("tabPage_") + key);
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    };
    ASSERT_NE(tabPage("home"), nullptr);
    EXPECT_EQ(tabPage("profile"), nullptr) << "a tab not yet shown costs nothing";
    controller->changeIndex(3);
    QQuickItem* profile = tabPage("profile");
    ASSERT_NE(profile, nullptr);
    controller->changeIndex(0);
    controller->changeIndex(3);
    // Comparing pointers shows that the same item came back; a rebuilt page with equal content
    // would have another address.
    EXPECT_EQ(tabPage("profile"), profile) << "shown again, not built again";
    EXPECT_TRUE(profile->isVisible());
}
