// Custom navigation by keyboard: Ctrl+Up and Ctrl+Down move the focused row
// as a drag does, the focus goes with it, and a save keeps the new order.
#include "features/auth/auth_fixture.h"
#include "features/custom_navigation/navigation_config.h"
#include "route_names.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

class CustomNavigationKeysTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        serveSignIn();
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        server.on("GET", "/tenant/customContentCategories",
                  envelope(QJsonArray{QJsonObject{{"id", 7}, {"customCategory", "故事"}, {"order", 1}}}));
        ASSERT_TRUE(switchToSampleOrganisation().has_value());
        Router::instance().push(Routes::customNavigation());
        ASSERT_TRUE(waitUntil([&] { return findItem(page(), "navigationRow_custom_7") != nullptr; }, 5s));
        settle();
    }

    /// The rows' ids in the order the list shows them.
    QStringList shownOrder() const
    {
        QStringList out;
        QQuickItem* list = item("navigationList");
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            out << (row ? row->objectName().mid(QStringLiteral("navigationRow_").size()) : QStringLiteral("?"));
        }
        return out;
    }
    /// The row that holds the window's focus, by its id; empty when none does.
    QString focusedRow() const
    {
        for (QQuickItem* p = app->window()->activeFocusItem(); p; p = p->parentItem()) {
            if (p->objectName().startsWith(QStringLiteral("navigationRow_")))
                return p->objectName().mid(QStringLiteral("navigationRow_").size());
        }
        return {};
    }
    void focusIn(const QString& rowId, const QString& control)
    {
        QQuickItem* target = findItem(item("navigationRow_" + rowId), control);
        ASSERT_NE(target, nullptr);
        target->forceActiveFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(focusedRow(), rowId);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(app->window(), key, modifiers);
        settle();
    }
    std::optional<QList<NavigationItem>> stored() const
    {
        const auto text = awaitTask(ServiceRegistry::instance().find<AppDatabase>()->getKv(
            navigation_config::storageKey(QStringLiteral("34"))));
        return text ? navigation_config::decode(*text) : std::nullopt;
    }
};

TEST_F(CustomNavigationKeysTest, CtrlArrowsMoveTheFocusedRowAndTheSaveKeepsTheOrder)
{
    const QStringList start{"info", "activity", "questionnaire", "help", "qa", "about", "custom_7"};
    ASSERT_EQ(shownOrder(), start);

    // From the row's switch: down one place, twice; the focus stays in it.
    focusIn("info", "visibilitySwitch");
    press(Qt::Key_Down);
    EXPECT_EQ(shownOrder().mid(0, 3), (QStringList{"activity", "info", "questionnaire"}));
    EXPECT_EQ(focusedRow(), "info");
    press(Qt::Key_Down);
    EXPECT_EQ(shownOrder().mid(0, 4), (QStringList{"activity", "questionnaire", "info", "help"}));
    EXPECT_EQ(focusedRow(), "info");

    // A custom row from its edit button, up; the first row goes no higher.
    focusIn("custom_7", "editCategory");
    press(Qt::Key_Up);
    EXPECT_EQ(shownOrder().mid(4), (QStringList{"qa", "custom_7", "about"}));
    EXPECT_EQ(focusedRow(), "custom_7");
    focusIn("activity", "visibilitySwitch");
    press(Qt::Key_Up);
    EXPECT_EQ(shownOrder().value(0), "activity") << "the first row stays first";

    // Plain arrows move no row.
    press(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(shownOrder().value(0), "activity");

    // Nothing is stored until the save, which keeps the order as a drag's would.
    EXPECT_FALSE(stored().has_value());
    const QStringList expected{"activity", "questionnaire", "info", "help", "qa", "custom_7", "about"};
    tap("saveButton");
    ASSERT_TRUE(waitUntil([&] { return stored().has_value(); }, 3s));
    const QList<NavigationItem> saved = stored().value();
    QStringList storedIds;
    for (const NavigationItem& entry : saved)
        storedIds << entry.id;
    EXPECT_EQ(storedIds, expected);
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
}

} // namespace
