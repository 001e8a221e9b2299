// The window's keyboard layer on a small page of the kit's kinds of
// controls: Enter presses the focused control and only it, Tab leaves a
// multi-line field and stays inside an open popup, the focus comes back to
// the popup's opener, the arrows walk a grid, and a page's header, body and
// footer take Tab in that order whatever order they were made in.
#include "platform/navigation/keyboard_layer.h"
#include "support/async.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// The counters are properties of the window, where count() reads them. Both rows add to
// rowPresses, so a key that leaks from the button or the field to the row around it shows up
// there. The grid is 300 wide with cells of 100 by 60, which gives three columns and two rows.
const char* kPage = R"(
import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

Window {
    id: window
    width: 360
    height: 560
    visible: true
    property int rowPresses: 0
    property int likePresses: 0
    property int fieldAccepts: 0
    property int openerPresses: 0
    KeyboardLayer { window: window }

    Column {
        width: parent.width
        TapDelegate {
            objectName: "row"
            width: parent.width
            height: 56
            text: "row"
            onClicked: window.rowPresses++
            Button {
                objectName: "like"
                anchors.right: parent.right
                text: "like"
                onClicked: window.likePresses++
            }
        }
        TapDelegate {
            objectName: "fieldRow"
            width: parent.width
            height: 56
            onClicked: window.rowPresses++
            TextField {
                objectName: "field"
                width: 200
                onAccepted: window.fieldAccepts++
            }
        }
        TabBar {
            objectName: "tabs"
            width: parent.width
            TabButton { objectName: "tab0"; text: "a" }
            TabButton { objectName: "tab1"; text: "b" }
        }
        RadioButton { objectName: "radio"; text: "r"; checked: true }
        TextArea { objectName: "area"; width: parent.width }
        Button {
            objectName: "opener"
            text: "open"
            onClicked: { window.openerPresses++; popup.open() }
        }
        GridView {
            objectName: "grid"
            width: 300
            height: 120
            cellWidth: 100
            cellHeight: 60
            model: 6
            delegate: TapDelegate {
                required property int index
                objectName: "cell" + index
                width: 100
                height: 60
                text: index
            }
        }
    }

    // A busy spinner: modal, with no control of its own.
    property bool busy: false
    Popup {
        objectName: "busy"
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: window.busy
        anchors.centerIn: parent
        BusyIndicator { running: true }
    }

    // The same, with a long way out.
    property bool slowBusy: false
    Popup {
        objectName: "slowBusy"
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: window.slowBusy
        exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 60000 } }
        BusyIndicator { running: true }
    }

    Popup {
        id: popup
        objectName: "popup"
        modal: true
        focus: true
        anchors.centerIn: parent
        Column {
            Button { objectName: "first"; text: "first" }
            Button { objectName: "last"; text: "last" }
        }
    }
}
)";

// A page whose footer and header were made before its body.
const char* kFramedPage = R"(
import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

Window {
    id: window
    width: 360
    height: 400
    visible: true
    KeyboardLayer { id: layer; window: window }
    Page {
        id: page
        anchors.fill: parent
        footer: Button { objectName: "footerButton"; text: "footer" }
        header: Button { objectName: "headerButton"; text: "header" }
        Button { objectName: "bodyButton"; text: "body" }
        Component.onCompleted: layer.orderPage(page)
    }
}
)";

// A tab bar narrower than its tabs, slid to its last tab (the current one).
const char* kSlidTabsPage = R"(
import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

Window {
    id: window
    width: 360
    height: 200
    visible: true
    KeyboardLayer { window: window }
    Column {
        Button { objectName: "before"; text: "before" }
        ScrollingTabBar {
            id: bar
            objectName: "tabs"
            width: 200
            currentIndex: 5
            Repeater {
                model: 6
                TabButton { required property int index; objectName: "tab" + index; text: index; width: 100 }
            }
        }
        Button { objectName: "after"; text: "after" }
    }
    Component.onCompleted: (bar.contentItem as ListView).positionViewAtEnd()
}
)";

// Loads one of the pages above into a real window, sends it key events and reads the result back
// by objectName. A test calls load() first, because the other helpers use the window it sets.
class KeyboardLayerTest : public ::testing::Test
{
protected:
    void load(const char* source)
    {
        // The import path has to be in place before loadData, which resolves the page's imports.
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(source);
        // A page that fails to compile leaves no root object, so this stops before constFirst() is
        // called on an empty list.
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    QQuickItem* item(const QString& name) const { return inTree(window->contentItem(), name); }
    // Searches depth first through the visual children, which also reaches grid delegates and the
    // contents of an open popup. The first match wins, so a name should occur once on a page;
    // without a match the answer is null.
    static QQuickItem* inTree(QQuickItem* root, const QString& name)
    {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* hit = inTree(child, name)) return hit;
        }
        return nullptr;
    }
    // The name of the focused item itself, not of one around it. It is empty both when nothing has
    // the focus and when the focused item has no name.
    QString focused() const { return window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(); }
    void focusOn(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        // The Tab reason makes a control report visualFocus, as it would after a real press of
        // Tab.
        target->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_EQ(focused(), name);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window, key, modifiers);
        spin(10ms);
    }
    // A name that the page does not declare also reads as 0.
    int count(const char* name) const { return window->property(name).toInt(); }
    /// Where each of `n` presses of Tab puts the focus.
    QStringList tabStops(int n)
    {
        // The starting place is not in the list: the first entry is where the first press lands.
        QStringList stops;
        for (int i = 0; i < n; ++i) {
            press(Qt::Key_Tab);
            stops << focused();
        }
        return stops;
    }

    // The engine owns the window it loads and destroys it with itself, so the pointer below is
    // only borrowed.
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST_F(KeyboardLayerTest, EnterPressesTheFocusedControlAndNeverTheRowAroundIt)
{
    load(kPage);
    struct Case
    {
        const char* focus;
        Qt::Key key;
        int rowPresses, likePresses, fieldAccepts;
    };
    // The expected counts are running totals over the one loaded page, so the order of the cases
    // matters. The third case brings rowPresses to 1, and it must still be 1 in the last two.
    const Case cases[] = {
        {"like", Qt::Key_Return, 0, 1, 0},  // a button inside a row
        {"like", Qt::Key_Enter, 0, 2, 0},   // the keypad's Enter too
        {"row", Qt::Key_Return, 1, 2, 0},   // the row itself
        {"field", Qt::Key_Return, 1, 2, 1}, // a field inside a row keeps its Enter
        {"like", Qt::Key_Space, 1, 3, 1},   // Space as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(c.key));
        focusOn(QString::fromLatin1(c.focus));
        press(c.key);
        EXPECT_EQ(count("rowPresses"), c.rowPresses);
        EXPECT_EQ(count("likePresses"), c.likePresses);
        EXPECT_EQ(count("fieldAccepts"), c.fieldAccepts);
        EXPECT_EQ(focused(), QString::fromLatin1(c.focus)) << "the focus stays where it was";
    }

    // A held Enter presses once.
    focusOn(QStringLiteral("like"));
    QTest::keyPress(window, Qt::Key_Return);
    // The last argument marks the event as an auto-repeat, which a keyboard sends while a key is
    // held. The cases above left likePresses at 3, so the first press makes it 4 and a repeat that
    // also pressed would make it 5.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(window, &repeat);
    QTest::keyRelease(window, Qt::Key_Return);
    EXPECT_EQ(count("likePresses"), 4);

    // Enter on the current tab or a ticked radio keeps it; on another tab, chooses it.
    for (const char* name : {"tab0", "radio"}) {
        focusOn(QString::fromLatin1(name));
        // Both start out checked: a TabBar selects its first tab by itself, and the page sets the
        // radio. Without this check, the one after the key could pass for the wrong reason.
        ASSERT_TRUE(item(QString::fromLatin1(name))->property("checked").toBool()) << name;
        press(Qt::Key_Return);
        EXPECT_TRUE(item(QString::fromLatin1(name))->property("checked").toBool()) << name;
    }
    focusOn(QStringLiteral("tab1"));
    press(Qt::Key_Return);
    EXPECT_TRUE(item(QStringLiteral("tab1"))->property("checked").toBool());
    EXPECT_FALSE(item(QStringLiteral("tab0"))->property("checked").toBool());
}

// Area lies between radio and opener, so one Tab forward and two back visit both of its
// neighbours.
TEST_F(KeyboardLayerTest, TabLeavesAMultiLineFieldBothWaysWithoutTypingIt)
{
    load(kPage);
    focusOn(QStringLiteral("area"));
    QTest::keyClick(window, 'a');
    QTest::keyClick(window, 'b');
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "opener");
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "area");
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "radio");
    // Only the two letters are there, so neither Tab nor Backtab put a character into the field.
    EXPECT_EQ(item(QStringLiteral("area"))->property("text").toString(), "ab");
}

TEST_F(KeyboardLayerTest, AnOpenPopupKeepsTabInsideAndGivesTheFocusBackToItsOpener)
{
    load(kPage);
    focusOn(QStringLiteral("area"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "opener");
    press(Qt::Key_Return);
    ASSERT_EQ(count("openerPresses"), 1);
    // This is the Column around both buttons. The popup's contents join the window's item tree
    // when it opens, so the name can be found only after the opener was pressed.
    QQuickItem* popupItem = item(QStringLiteral("first"))->parentItem();
    ASSERT_TRUE(waitUntil([&] { return popupItem->isVisible(); }, 2s));

    // Round the popup's stops, never onto the page behind it.
    EXPECT_EQ(tabStops(3), (QStringList{"first", "last", "first"}));
    // The third Tab wrapped to the first button, so one step back has to wrap the other way, to
    // the last.
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "last");

    // Closed by Escape: the opener has the keyboard again, with its ring.
    press(Qt::Key_Escape);
    // The focus may come back only once the popup has finished closing, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return focused() == "opener"; }, 2s)) << focused().toStdString();
    // A control reports visualFocus only for a focus given with a keyboard reason, so handing it
    // back with another reason would fail here.
    EXPECT_TRUE(item(QStringLiteral("opener"))->property("visualFocus").toBool());
}

TEST_F(KeyboardLayerTest, AModalPopupWithoutAControlStillHoldsEveryKey)
{
    load(kPage);
    // The busy popup does not ask for the focus, so it stays on this button beneath. Return or
    // Space would press the button if the layer let the key through.
    focusOn(QStringLiteral("like"));
    window->setProperty("busy", true);
    ASSERT_TRUE(waitUntil([&] { return nestvale::KeyboardLayer::openPopupIn(window) != nullptr; }, 2s));
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Down,
                        Qt::Key_Escape, Qt::Key_A}) {
        SCOPED_TRACE(key);
        press(key);
        EXPECT_EQ(focused(), "like");
    }
    // Both counts matter: a key could reach the button itself or go on to the row around it.
    EXPECT_EQ(count("likePresses"), 0);
    EXPECT_EQ(count("rowPresses"), 0);

    // Once it has gone, the keys reach the page again.
    window->setProperty("busy", false);
    ASSERT_TRUE(waitUntil([&] { return !nestvale::KeyboardLayer::openPopupIn(window); }, 2s));
    // The focus never left the button, so Return presses it without focusing it anew.
    press(Qt::Key_Return);
    EXPECT_EQ(count("likePresses"), 1);

    // And as soon as it is closing, while it fades out.
    window->setProperty("slowBusy", true);
    ASSERT_TRUE(waitUntil([&] { return nestvale::KeyboardLayer::openPopupIn(window) != nullptr; }, 2s));
    press(Qt::Key_Return);
    EXPECT_EQ(count("likePresses"), 1);
    // This starts a fade of 60 seconds, so the popup is still on screen when the next Return
    // comes. That press counts only if the layer goes by whether the popup is closing, not by
    // whether it can still be seen.
    window->setProperty("slowBusy", false);
    press(Qt::Key_Return);
    EXPECT_EQ(count("likePresses"), 2) << "a popup on its way out holds no key";
}

// With three columns, Down and Up move by 3 and Left and Right by 1: from cell1 Down gives cell4,
// Left cell3 and Up cell0. The last two keys point out of the grid.
TEST_F(KeyboardLayerTest, TheArrowsWalkAGridByCellAndRow)
{
    load(kPage);
    focusOn(QStringLiteral("cell0"));
    QStringList walked;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Left}) {
        press(key);
        walked << focused();
    }
    // At an edge the place stays.
    EXPECT_EQ(walked, (QStringList{"cell1", "cell4", "cell3", "cell0", "cell0", "cell0"}));
    EXPECT_TRUE(item(QStringLiteral("cell0"))->property("visualFocus").toBool());
}

TEST_F(KeyboardLayerTest, TabEntersASlidTabBarAtItsEndsAndLeavesItOnItsCurrentTab)
{
    // Six tabs of 100 in a bar 200 wide leave most of them out of view, and the page starts slid
    // to the end. Tab must still come in at tab0, which is then out of sight.
    load(kSlidTabsPage);
    focusOn(QStringLiteral("before"));
    EXPECT_EQ(tabStops(7), (QStringList{"tab0", "tab1", "tab2", "tab3", "tab4", "tab5", "after"}));
    // Slid back to its start, backwards it is entered at its last tab.
    QQuickItem* bar = item(QStringLiteral("tabs"));
    // Only the view moves here: the current tab is still tab5 and the focus is still on the button
    // after the bar. Tab5 is now out of view when Shift+Tab has to find it.
    QMetaObject::invokeMethod(bar->property("contentItem").value<QQuickItem*>(), "positionViewAtBeginning");
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), QStringLiteral("tab5"));
    // Back out before its first tab, the bar slides to its current tab again.
    for (int i = 0; i < 6; ++i)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    // Five of the six presses went from tab5 down to tab0, and the sixth left the bar.
    ASSERT_EQ(focused(), QStringLiteral("before"));
    QQuickItem* current = item(QStringLiteral("tab5"));
    // The tab's box in the bar's own coordinates, where 0 to 200 is in view. Had the bar stayed at
    // its start, tab5 would lie at 500 or beyond; the half pixel below allows for rounding.
    const QRectF shown = current->mapRectToItem(bar, current->boundingRect());
    EXPECT_TRUE(shown.left() >= 0 && shown.right() <= bar->width() + 0.5)
        << "the current tab is at " << shown.left() << " of a bar " << bar->width() << " wide";
}

TEST_F(KeyboardLayerTest, APageTakesTabHeaderFirstThenItsBodyThenItsFooter)
{
    load(kFramedPage);
    focusOn(QStringLiteral("headerButton"));
    // The page declares its footer first, then its header and then its body, so this order comes
    // from orderPage, called once the page is complete. The third press wraps from the footer to
    // the header.
    EXPECT_EQ(tabStops(3), (QStringList{"bodyButton", "footerButton", "headerButton"}));
}

} // namespace
