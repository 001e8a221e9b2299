// The date and time pickers by keys alone, in a window of their own: a
// date-time field opened by Enter, a day moved by arrows and pages and
// picked by Enter, a time set by typed digits and arrows; Escape closes
// each; no key reaches the field behind and Tab stays inside the picker.
// Then once on the activity page of the running app, with its keyboard layer.
#include "features/work_activity/work_activity_fixture.h"
#include "route_names.h"
#include "support/async.h"
#include "support/qml_piece.h"

#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A page with a control before the field and one after it, so that a key
// or a Tab let out of a picker would have somewhere to go.
const QString kPage = uR"(
    property string picked
    property int dismissals: 0
    Column {
        spacing: 8
        width: parent.width
        Button { objectName: "before"; text: "before" }
        DateTimeField {
            objectName: "when"
            width: 300
            label: "start"
            text: "2026-02-01T08:00"
            earliest: "2026-01-10"
            latest: "2026-12-20"
            initialDate: "2026-03-30"
            initialTime: "09:15"
            onPicked: (dateTime) => parent.parent.picked = dateTime
        }
        Button { objectName: "after"; text: "after" }
        DatePickerPopup {
            objectName: "lonePicker"
            earliest: "2026-01-10"
            latest: "2026-12-20"
            onPicked: (isoDate) => parent.parent.picked = isoDate
            onDismissed: parent.parent.dismissals++
        }
    }
)"_s;

/// Counts the keys delivered to an item.
class KeyCounter : public QObject
{
public:
    // Counts since the last reset; openByEnter sets it back to 0 once the picker is open.
    int presses = 0;

protected:
    // An event filter runs before the watched item handles the event, so keys the item would
    // ignore count too. The base call returns false, which lets the event go on to the item.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// Finds a visible focus ring below the item, not the item itself. The depth of 3 means four levels
// are searched: the children and three more below them. The bound keeps a ring deep inside some
// larger content from counting as the item's own.
QQuickItem* visibleMark(QQuickItem* item, int depth = 3)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == u"focusMark"_s && child->isVisible()) return child;
        if (depth > 0) {
            if (QQuickItem* mark = visibleMark(child, depth - 1)) return mark;
        }
    }
    return nullptr;
}

// Shows kPage in the window of its base fixture and holds on to the field and its two pickers.
// Tests drive them with real key events and read the outcome from the page's picked and dismissals
// properties.
class PickerKeysTest : public QmlPieceTest
{
protected:
    void SetUp() override
    {
        window.resize(420, 820);
        page = show(kPage);
        ASSERT_NE(page, nullptr);
        window.requestActivate();
        // Key focus inside a window takes effect when the window is active, so no test starts
        // before that.
        ASSERT_TRUE(waitUntil([&] { return window.isActive(); }, 3s));
        // The inner item that takes the keys, which DateTimeField exposes as a property; the focus
        // is expected back on this item, not on the DateTimeField around it.
        field = find("when")->property("field").value<QQuickItem*>();
        // A popup is a QObject but not an item, so it is looked up in the object tree and not
        // among the visual children.
        datePicker = popup("datePicker");
        timePicker = popup("timePicker");
        ASSERT_TRUE(field && datePicker && timePicker);
        field->installEventFilter(&fieldKeys);
    }

    QObject* popup(const QString& name) const
    {
        QObject* found = page->findChild<QObject*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // True once the opening transition has ended, while visible is true from its start until the
    // closing transition is over. Tests therefore wait for opened before typing, and for not
    // visible before they go on after a close.
    static bool isOpen(QObject* popup) { return popup->property("opened").toBool(); }
    static bool isShown(QObject* popup) { return popup->property("visible").toBool(); }
    // The modifiers apply to each key in turn. The list is an initializer_list, so cases that keep
    // their keys in a vector call keyClick themselves.
    void press(std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (Qt::Key key : keys) QTest::keyClick(&window, key, modifiers);
    }
    /// Tabs to the field and opens its date picker with Enter.
    void openByEnter()
    {
        // The Tab reason makes this count as keyboard focus, as if the user had tabbed here. The
        // picker then opens at the initialDate, 2026-03-30, although the field's text says 1
        // February; the expected days below start from that.
        field->forceActiveFocus(Qt::TabFocusReason);
        press({Qt::Key_Return});
        // A failed ASSERT leaves this helper but not the test that called it, which then runs on
        // with the picker closed.
        ASSERT_TRUE(waitUntil([&] { return isOpen(datePicker); }, 3s));
        fieldKeys.presses = 0; // the Enter that opened it
    }
    /// Whether the focused item lies inside the popup.
    bool focusInside(QObject* popup) const
    {
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* focused = window.activeFocusItem();
        // The content's parent is the popup's own item. Starting from it, focus on the content
        // item itself or on anything beside it in the popup counts as inside, since isAncestorOf
        // is false for an item and itself.
        return content && focused && content->parentItem()->isAncestorOf(focused);
    }
    // Climbs from the focused item to the nearest one with an objectName, so focus on an unnamed
    // inner part is reported under the name of its container. Empty when nothing has the focus.
    QString focusName() const
    {
        for (QQuickItem* i = window.activeFocusItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) return i->objectName();
        }
        return {};
    }
    QString fieldText() const { return field->property("text").toString(); }

    QQuickItem* page = nullptr;
    QQuickItem* field = nullptr;
    QObject* datePicker = nullptr;
    QObject* timePicker = nullptr;
    KeyCounter fieldKeys;
};

TEST_F(PickerKeysTest, ADateAndATimeArePickedByKeysAlone)
{
    openByEnter();
    // On the day it opens at, the keyboard's place shown.
    EXPECT_EQ(focusName(), u"day_2026-03-30"_s);
    EXPECT_NE(visibleMark(window.activeFocusItem()), nullptr);

    // Two days on into April, a week down, a month on, back to its first.
    press({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Home});
    // Step by step: 31 March, 1 April, 8 April, 8 May, 1 May.
    EXPECT_EQ(focusName(), u"day_2026-05-01"_s);
    // Months count from 0, as in JavaScript, so May is 4.
    EXPECT_EQ(datePicker->property("month").toInt(), 4);
    EXPECT_NE(visibleMark(window.activeFocusItem()), nullptr);
    press({Qt::Key_Left});
    EXPECT_EQ(focusName(), u"day_2026-04-30"_s);

    // Picked by Enter: the time picker has the focus at once, on its hours,
    // so digits typed straight away set them.
    press({Qt::Key_Return});
    // Waits for visible and not for opened: the digits below must work even while the picker is
    // still opening.
    ASSERT_TRUE(waitUntil([&] { return isShown(timePicker); }, 3s));
    EXPECT_EQ(focusName(), u"hourWheel"_s);
    QQuickItem* hours = find("hourWheel");
    QQuickItem* minutes = find("minuteWheel");
    // The hour of the initialTime, 09:15. The wheel's index is the hour itself, with midnight at
    // 0.
    EXPECT_EQ(hours->property("currentIndex").toInt(), 9);
    press({Qt::Key_2, Qt::Key_0});
    EXPECT_EQ(hours->property("currentIndex").toInt(), 20);
    EXPECT_NE(visibleMark(hours), nullptr);

    // Right moves to the minutes, 4 and 5 make 45, and Down adds one for 46.
    press({Qt::Key_Right, Qt::Key_4, Qt::Key_5, Qt::Key_Down});
    EXPECT_EQ(focusName(), u"minuteWheel"_s);
    EXPECT_EQ(minutes->property("currentIndex").toInt(), 46);
    // Neither the day chosen earlier nor the wheels report anything until the time is confirmed;
    // then both arrive as one value.
    EXPECT_EQ(page->property("picked").toString(), QString());
    press({Qt::Key_Enter});
    EXPECT_EQ(page->property("picked").toString(), u"2026-04-30T20:46"_s);

    // The focus back on the field, with its ring; no key went to it meanwhile.
    ASSERT_TRUE(waitUntil([&] { return !isShown(timePicker) && !isShown(datePicker); }, 3s));
    EXPECT_EQ(window.activeFocusItem(), field);
    EXPECT_NE(visibleMark(field), nullptr);
    // Nor did the Enter that confirmed the time reach the field, where it would have opened the
    // date picker again.
    EXPECT_EQ(fieldKeys.presses, 0);
}

TEST_F(PickerKeysTest, TheDayMovesWithinTheRangeAndTurnsTheMonth)
{
    // The lone picker: days from 2026-01-10 to 2026-12-20.
    QObject* picker = popup("lonePicker");
    struct Case
    {
        const char* opensAt;
        std::vector<Qt::Key> keys;
        const char* lands;
    };
    // A move past either end stops at that end. From 5 February, PageUp would give 5 January, so
    // it lands on the 10th and the second PageUp stays there; from 18 December, PageDown would
    // give 18 January 2027 and lands on 20 December.
    const Case cases[] = {
        {"2026-03-30", {Qt::Key_Right, Qt::Key_Right}, "2026-04-01"},
        {"2026-04-01", {Qt::Key_Left}, "2026-03-31"},
        {"2026-03-30", {Qt::Key_Down}, "2026-04-06"},
        {"2026-03-15", {Qt::Key_Up, Qt::Key_Up}, "2026-03-01"},
        {"2026-03-31", {Qt::Key_PageDown}, "2026-04-30"}, // a shorter month: its last day
        {"2026-03-15", {Qt::Key_PageUp, Qt::Key_PageUp}, "2026-01-15"},
        {"2026-03-15", {Qt::Key_Home}, "2026-03-01"},
        {"2026-02-03", {Qt::Key_End}, "2026-02-28"},
        // Never out of the range: held at its first and last day.
        {"2026-01-12", {Qt::Key_Up}, "2026-01-10"},
        {"2026-01-11", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, "2026-01-10"},
        {"2026-01-25", {Qt::Key_Home}, "2026-01-10"},
        {"2026-02-05", {Qt::Key_PageUp, Qt::Key_PageUp}, "2026-01-10"},
        {"2026-12-18", {Qt::Key_PageDown}, "2026-12-20"},
        {"2026-12-05", {Qt::Key_End, Qt::Key_Right}, "2026-12-20"},
        // Opened outside the range: on its nearest day.
        {"2025-06-01", {}, "2026-01-10"},
        {"2027-02-01", {}, "2026-12-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opensAt);
        // Several cases in a row land on the same day, so a value left from the one before would
        // hide a pick that never came.
        page->setProperty("picked", QString());
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, QString::fromLatin1(c.opensAt)));
        ASSERT_TRUE(waitUntil([&] { return isOpen(picker); }, 3s));
        for (Qt::Key key : c.keys) QTest::keyClick(&window, key);
        const QString lands = QString::fromLatin1(c.lands);
        EXPECT_EQ(focusName(), u"day_"_s + lands);
        // For 2026-04-01 the two characters at position 5 are 04, and 4 less 1 is the picker's
        // month 3.
        EXPECT_EQ(picker->property("month").toInt(), lands.mid(5, 2).toInt() - 1);
        // The picker was opened by a call and not by a key, so the ring is checked just for cases
        // that have pressed one.
        if (!c.keys.empty()) {
            EXPECT_NE(visibleMark(window.activeFocusItem()), nullptr);
        }
        // Space picks the focused day as Enter does, and closes the picker, which the next case
        // needs before it can open it again.
        QTest::keyClick(&window, Qt::Key_Space);
        EXPECT_EQ(page->property("picked").toString(), lands);
        ASSERT_TRUE(waitUntil([&] { return !isShown(picker); }, 3s));
    }
    // Closing by a pick must not be reported as a dismissal as well.
    EXPECT_EQ(page->property("dismissals").toInt(), 0);
}

TEST_F(PickerKeysTest, TypedDigitsSetTheFocusedWheel)
{
    struct Case
    {
        const char* wheel;
        std::vector<Qt::Key> keys;
        int value;
    };
    // A second digit joins the first if the result fits the wheel; otherwise it stands alone. So 2
    // then 5 gives 5, and 6 then 0 on the minutes gives 0, as 60 is too large. After two digits
    // have joined, the next starts afresh: 1, 2, 3 passes through 12 and ends at 3. Up counts down
    // from the 9 of 09:15, and both wheels go round.
    const Case cases[] = {
        {"hourWheel", {Qt::Key_2, Qt::Key_0}, 20},
        {"hourWheel", {Qt::Key_7}, 7},
        {"hourWheel", {Qt::Key_2, Qt::Key_5}, 5}, // no hour 25: the second digit alone
        {"hourWheel", {Qt::Key_1, Qt::Key_2, Qt::Key_3}, 3},
        {"hourWheel", {Qt::Key_Up, Qt::Key_Up}, 7},
        {"hourWheel", {Qt::Key_0, Qt::Key_Up}, 23}, // round the wheel
        {"minuteWheel", {Qt::Key_5, Qt::Key_9}, 59},
        {"minuteWheel", {Qt::Key_6, Qt::Key_0}, 0},
        {"minuteWheel", {Qt::Key_5, Qt::Key_9, Qt::Key_Down}, 0},
    };
    QQuickItem* wheelAt = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wheel) + " " + std::to_string(c.value));
        // Opening at the same time for each case puts the wheels back to 9 and 15, which the cases
        // with arrows alone count from.
        QMetaObject::invokeMethod(timePicker, "openAt", Q_ARG(QVariant, u"09:15"_s));
        ASSERT_TRUE(waitUntil([&] { return isOpen(timePicker); }, 3s));
        // The picker opens on its hours; one Tab leads to the minutes.
        if (QString::fromLatin1(c.wheel) == u"minuteWheel"_s) QTest::keyClick(&window, Qt::Key_Tab);
        ASSERT_EQ(focusName(), QString::fromLatin1(c.wheel));
        // The index is read from the focused item itself, so the wheel must hold the focus, not
        // some part inside it.
        wheelAt = window.activeFocusItem();
        for (Qt::Key key : c.keys) QTest::keyClick(&window, key);
        EXPECT_EQ(wheelAt->property("currentIndex").toInt(), c.value);
        // Leaves without confirming, so no case sets the field.
        QTest::keyClick(&window, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !isShown(timePicker); }, 3s));
    }

    // A second digit after a pause starts again.
    QMetaObject::invokeMethod(timePicker, "openAt", Q_ARG(QVariant, u"09:15"_s));
    ASSERT_TRUE(waitUntil([&] { return isOpen(timePicker); }, 3s));
    press({Qt::Key_1});
    // Longer than the wheel waits for a second digit. Typed without the pause, 1 and 8 would make
    // 18.
    spin(1500ms);
    press({Qt::Key_8});
    EXPECT_EQ(find("hourWheel")->property("currentIndex").toInt(), 8);
}

TEST_F(PickerKeysTest, EscapeDismissesEachPickerAndTheFieldKeepsItsTextAndTheFocus)
{
    for (const bool inTimePicker : {false, true}) {
        SCOPED_TRACE(inTimePicker ? "time picker" : "date picker");
        openByEnter();
        if (inTimePicker) {
            // Picks the day in focus, which leads on to the time picker.
            press({Qt::Key_Return});
            ASSERT_TRUE(waitUntil([&] { return isOpen(timePicker); }, 3s));
        }
        // Digits and other keys typed into it go nowhere behind.
        press({Qt::Key_2, Qt::Key_0, Qt::Key_5});
        press({Qt::Key_Escape});
        ASSERT_TRUE(waitUntil([&] { return !isShown(datePicker) && !isShown(timePicker); }, 3s));
        EXPECT_EQ(fieldText(), u"2026-02-01T08:00"_s);
        // With the time picker open a day has already been chosen; Escape there drops it too, so
        // the page hears of no half-finished value.
        EXPECT_EQ(page->property("picked").toString(), QString());
        EXPECT_EQ(window.activeFocusItem(), field);
        EXPECT_NE(visibleMark(field), nullptr);
        EXPECT_EQ(fieldKeys.presses, 0);
        fieldKeys.presses = 0;
    }

    // Opened by the mouse: the focus comes back too, and the field opens
    // again by a key afterwards.
    QTest::mouseClick(&window, Qt::LeftButton, {}, field->mapToScene(QPointF(20, field->height() / 2)).toPoint());
    // The click reaches the field as a real mouse event, so this opening has no key behind it and
    // the day shows no ring, unlike after openByEnter.
    ASSERT_TRUE(waitUntil([&] { return isOpen(datePicker); }, 3s));
    EXPECT_EQ(focusName(), u"day_2026-03-30"_s);
    EXPECT_EQ(visibleMark(window.activeFocusItem()), nullptr) << "no ring before a key is used";
    press({Qt::Key_Escape});
    ASSERT_TRUE(waitUntil([&] { return !isShown(datePicker); }, 3s));
    EXPECT_EQ(window.activeFocusItem(), field);
    // The check is the ASSERT inside: Enter must open the picker again after a round begun with
    // the mouse.
    openByEnter();
}

TEST_F(PickerKeysTest, EnterOnATimeActionPressesThatAction)
{
    struct Case
    {
        std::vector<Qt::Key> toAction;
        const char* action;
        const char* picked;
    };
    // The stops run hours, minutes, cancel, OK and then round again. Two Rights from the hours
    // reach cancel, one Left goes backwards round to OK, and three Tabs reach OK the long way.
    const Case cases[] = {
        {{Qt::Key_Right, Qt::Key_Right}, "timeCancel", ""},
        {{Qt::Key_Left}, "timeOk", "2026-03-30T09:15"}, // round from the hours
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}, "timeOk", "2026-03-30T09:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Two cases expect the same value, so the earlier one must not stand in for the later.
        page->setProperty("picked", QString());
        openByEnter();
        press({Qt::Key_Return});
        ASSERT_TRUE(waitUntil([&] { return isOpen(timePicker); }, 3s));
        for (Qt::Key key : c.toAction) QTest::keyClick(&window, key);
        ASSERT_EQ(focusName(), QString::fromLatin1(c.action));
        // With an action in focus Enter presses that action, so on cancel it must not confirm the
        // time as it does on a wheel.
        press({Qt::Key_Enter});
        ASSERT_TRUE(waitUntil([&] { return !isShown(timePicker); }, 3s));
        EXPECT_EQ(page->property("picked").toString(), QString::fromLatin1(c.picked));
        EXPECT_EQ(window.activeFocusItem(), field);
    }
}

TEST_F(PickerKeysTest, TabStaysInsideTheOpenPicker)
{
    struct Case
    {
        bool timePicker;
        Qt::KeyboardModifiers modifiers;
        QStringList stops;
    };
    // Each list holds the places Tab should visit, in no particular order, so the same list serves
    // forwards and backwards.
    const Case cases[] = {
        {false, Qt::NoModifier, {u"previousMonth"_s, u"nextMonth"_s, u"day_2026-03-30"_s}},
        {false, Qt::ShiftModifier, {u"previousMonth"_s, u"nextMonth"_s, u"day_2026-03-30"_s}},
        {true, Qt::NoModifier, {u"hourWheel"_s, u"minuteWheel"_s, u"timeCancel"_s, u"timeOk"_s}},
        {true, Qt::ShiftModifier, {u"hourWheel"_s, u"minuteWheel"_s, u"timeCancel"_s, u"timeOk"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timePicker ? "time" : "date") + (c.modifiers ? " backwards" : ""));
        openByEnter();
        QObject* picker = datePicker;
        if (c.timePicker) {
            press({Qt::Key_Return});
            ASSERT_TRUE(waitUntil([&] { return isOpen(timePicker); }, 3s));
            picker = timePicker;
        }
        QStringList reached;
        // Twice round, 6 Tabs for the date picker and 8 for the time picker, so the step from the
        // last stop back to the first is taken more than once.
        for (int i = 0; i < 2 * c.stops.size(); ++i) {
            QTest::keyClick(&window, Qt::Key_Tab, c.modifiers);
            // Checked after each Tab, since a focus that left and came back would not show in the
            // names gathered.
            ASSERT_TRUE(focusInside(picker)) << "Tab " << i + 1 << " left for " << focusName().toStdString();
            if (!reached.contains(focusName())) reached << focusName();
        }
        // Both lists are sorted before they are compared: a missing or an extra stop fails, a
        // different order does not.
        reached.sort();
        QStringList expected = c.stops;
        expected.sort();
        EXPECT_EQ(reached, expected);
        press({Qt::Key_Escape});
        ASSERT_TRUE(waitUntil([&] { return !isShown(datePicker) && !isShown(timePicker); }, 3s));
        EXPECT_EQ(window.activeFocusItem(), field);
    }
    EXPECT_EQ(fieldKeys.presses, 0);
}

TEST_F(PickerKeysTest, TheMonthButtonsWorkByKeys)
{
    openByEnter();
    QTest::keyClick(&window, Qt::Key_Tab);
    // From the day the first Tab goes round to previousMonth and the second to nextMonth.
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(focusName(), u"nextMonth"_s);
    // Each key presses the button once, so March becomes May, month 4.
    press({Qt::Key_Space, Qt::Key_Return});
    EXPECT_EQ(datePicker->property("month").toInt(), 4);
    EXPECT_EQ(focusName(), u"nextMonth"_s) << "the focus stays on the button";
    // The keyboard's day went along: Tab reaches it in May.
    QTest::keyClick(&window, Qt::Key_Tab);
    // The day of the month is kept on the way: 30 March, 30 April, 30 May.
    EXPECT_EQ(focusName(), u"day_2026-05-30"_s);

    // A button that runs out of months hands the focus to the day.
    QMetaObject::invokeMethod(datePicker, "close");
    ASSERT_TRUE(waitUntil([&] { return !isShown(datePicker); }, 3s));
    // The range starts on 10 January, so from February a single step back reaches the first month
    // on offer.
    QMetaObject::invokeMethod(datePicker, "openAt", Q_ARG(QVariant, u"2026-02-14"_s));
    ASSERT_TRUE(waitUntil([&] { return isOpen(datePicker); }, 3s));
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    // Backwards from the day: nextMonth, then previousMonth.
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focusName(), u"previousMonth"_s);
    press({Qt::Key_Return});
    // With no earlier month left the button cannot keep the focus. The day moved along from 14
    // February to 14 January, which is within the range, and takes it over.
    EXPECT_EQ(focusName(), u"day_2026-01-14"_s);
    EXPECT_TRUE(focusInside(datePicker));
}

/// The popup's item around the item (its child of the window's overlay).
QQuickItem* popupAround(QQuickItem* item)
{
    // Climbs until the parent is the overlay and returns the child reached. The overlay is known
    // by its class name, which needs no private Qt header. Null for a null item and for one
    // outside any popup, such as an item on the page.
    for (QQuickItem* i = item; i && i->parentItem(); i = i->parentItem()) {
        if (i->parentItem()->inherits("QQuickOverlay")) return i;
    }
    return nullptr;
}

// The same keys against the app's own window and the real activity page, where the app's other key
// handling is in place as well.
class PickerKeysInAppTest : public WorkActivityTest
{
protected:
    QQuickWindow* window() const { return app->window(); }
    void press(std::initializer_list<Qt::Key> keys)
    {
        for (Qt::Key key : keys) QTest::keyClick(window(), key);
    }
};

TEST_F(PickerKeysInAppTest, ASessionTimeIsChosenByKeysOnTheActivityPage)
{
    window()->resize(420, 820);
    window()->requestActivate();
    open(Routes::workActivityCreation());
    QQuickItem* start = findItem(item("sessionCard_1"), "sessionStart");
    ASSERT_NE(start, nullptr);
    // As in the tests above, the focus and the text belong to the inner text field, not to the
    // session's start control around it.
    auto* field = findItem(start, "textField");
    scrollIntoView(start);
    field->forceActiveFocus(Qt::TabFocusReason);
    settle();
    // Worked out from the field's own earliest day, so the test holds on whatever date it runs.
    // The picker is expected to open on that day, and one Right then reaches the next: 2026-03-31
    // gives 2026-04-01.
    const QString nextDay = QDate::fromString(start->property("earliest").toString(), Qt::ISODate)
                                .addDays(1)
                                .toString(Qt::ISODate);

    // Escape first: nothing chosen, the focus back on the field.
    press({Qt::Key_Return});
    ASSERT_TRUE(waitUntil([&] { return shownItem("monthGrid") != nullptr; }, 3s));
    // Taken from the focused item, so it is null unless the focus has moved into a popup; later
    // checks compare against this very item.
    QQuickItem* picker = popupAround(window()->activeFocusItem());
    ASSERT_NE(picker, nullptr) << "the picker has the focus";
    // Five Tabs are more than the date picker's stops, so the focus has to go round at least once.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(window(), Qt::Key_Tab);
        EXPECT_EQ(popupAround(window()->activeFocusItem()), picker) << "Tab " << i + 1;
    }
    press({Qt::Key_Escape});
    // Both conditions together: the focus may return before the closing transition has ended, and
    // the next Enter should find the picker gone.
    ASSERT_TRUE(waitUntil([&] { return window()->activeFocusItem() == field && !picker->isVisible(); }, 3s));
    EXPECT_EQ(field->property("text").toString(), QString());

    // Then a day and a time, by keys alone.
    press({Qt::Key_Return});
    ASSERT_TRUE(waitUntil([&] { return shownItem("monthGrid") != nullptr; }, 3s));
    press({Qt::Key_Right});
    ASSERT_EQ(window()->activeFocusItem()->objectName(), u"day_"_s + nextDay);
    press({Qt::Key_Return});
    ASSERT_TRUE(waitUntil([&] { return shownItem("hourWheel") != nullptr; }, 3s));
    // The focus must already be on the hours, as the digits that follow are typed without a Tab or
    // a click.
    EXPECT_EQ(window()->activeFocusItem(), shownItem("hourWheel"));
    // 1 and 8 set the hour to 18, Right moves to the minutes, 3 and 0 set 30, and Enter confirms,
    // which gives T18:30 after the day.
    press({Qt::Key_1, Qt::Key_8, Qt::Key_Right, Qt::Key_3, Qt::Key_0, Qt::Key_Enter});
    ASSERT_TRUE(waitUntil([&] { return field->property("text").toString() == nextDay + u"T18:30"_s; }, 3s))
        << field->property("text").toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return window()->activeFocusItem() == field && !shownItem("hourWheel"); }, 3s));
    EXPECT_NE(visibleMark(field), nullptr);
}

} // namespace
