// The list scaffold loaded with a paged model: each state shows its piece,
// the footer asks for the next page by itself, and F5 and retry reload.
#include "list_fixture.h"

#include "support/async.h"
#include "support/model_check.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

const char* kPage = R"(
import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

Window {
    id: window
    width: 360
    height: 400
    visible: true
    required property ListModelBase listModel

    PagedListView {
        anchors.fill: parent
        focus: true
        model: window.listModel
        emptyText: "空空如也"
        endText: "到底了"
        delegate: Label {
            required property string name
            width: ListView.view.width
            height: 40
            text: name
        }
    }
}
)";

// A body above the rows, failures told elsewhere, loaded on demand.
const char* kHeaderedPage = R"(
import QtQuick
import QtQuick.Controls
import Nestvale
import Nestvale.Core

Window {
    id: window
    width: 360
    height: 400
    visible: true
    required property ListModelBase listModel

    PagedListView {
        anchors.fill: parent
        focus: true
        model: window.listModel
        emptyText: "暂无评论"
        endText: ""
        moreText: "更多"
        fetchWithin: 100
        refreshable: false
        inlineErrors: false
        view.header: Rectangle {
            objectName: "body"
            width: ListView.view ? ListView.view.width : 0
            height: 600
        }
        delegate: Label {
            required property string name
            width: ListView.view.width
            height: 40
            text: name
        }
    }
}
)";

// Rows that take the keyboard, a button above the list and one below it,
// with the window's order of Tab through rows.
const char* kKeyboardPage = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

Window {
    id: window
    width: 360
    height: 400
    visible: true
    required property ListModelBase listModel
    KeyboardLayer { window: window }

    ColumnLayout {
        anchors.fill: parent
        Button { objectName: "above"; text: "above" }
        PagedListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: window.listModel
            endText: ""
            delegate: TapDelegate {
                required property string name
                objectName: name
                width: ListView.view.width
                height: 40
                text: name
            }
        }
        Button { objectName: "below"; text: "below" }
    }
}
)";

class PagedListViewTest : public ::testing::Test
{
protected:
    virtual const char* source() const { return kPage; }

    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{"listModel", QVariant::fromValue<QObject*>(&model)}});
        engine.loadData(source());
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void click(const char* name)
    {
        QQuickItem* item = piece(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    QString textOf(const char* name) const
    {
        QQuickItem* item = piece(name);
        return item ? item->property("text").toString() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }
    QQuickItem* piece(const char* name) const
    {
        return window->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    /// The pieces on view among the state pieces.
    QStringList shown() const
    {
        QStringList out;
        for (const char* name : {"firstPageSpinner", "emptyText", "errorState", "footerSpinner",
                                 "footerError", "endText", "refreshIndicator", "footerMore",
                                 "footerEmptyText"}) {
            QQuickItem* item = piece(name);
            if (item && item->isVisible())
                out << QString::fromLatin1(name);
        }
        return out;
    }

    /// Loads one page of `count` rows, well taller than the view.
    QQuickItem* loadManyRows(int count = 40)
    {
        model.refresh();
        QList<Item> many;
        for (int i = 1; i <= count; ++i)
            many << item(i);
        server.answer(int(server.calls.size()) - 1, pageOf(many, 1, 1));
        auto* list = piece("listView");
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(waitUntil([&] { return list && list->property("contentHeight").toReal() > 1000; }, 2s));
        return list;
    }

    PendingPages server;
    PagedListModel<Item> model{
        itemRoles<PagedListModel<Item>>(), &Item::id, server.loader(), {.pageSize = 2}};
    ModelCheck check{&model};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST_F(PagedListViewTest, EachStateShowsItsPiece)
{
    EXPECT_EQ(shown(), QStringList{});
    model.refresh();
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"firstPageSpinner"}; }, 2s))
        << shown().join(' ').toStdString();

    server.answer(0, pageOf({}, 1, 0));
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"emptyText"}; }, 2s))
        << shown().join(' ').toStdString();
    EXPECT_EQ(textOf("emptyText"), "空空如也");

    // F5 refreshes; two rows do not fill the view, so the footer asks for
    // the next page at once.
    QTest::keyClick(window, Qt::Key_F5);
    ASSERT_EQ(server.asked(), (QList<int>{1, 1}));
    server.answer(1, pageOf({item(1), item(2)}, 1, 2));
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 3; }, 2s));
    EXPECT_EQ(server.asked().last(), 2);
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"footerSpinner"}; }, 2s))
        << shown().join(' ').toStdString();

    server.answer(2, pageOf({item(3)}, 2, 2));
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"endText"}; }, 2s))
        << shown().join(' ').toStdString();
    EXPECT_EQ(textOf("endText"), "到底了");
    EXPECT_EQ(server.calls.size(), 3);

    // A failed refresh keeps the rows and says so in the footer.
    model.refresh();
    EXPECT_TRUE(waitUntil([&] { return shown().contains("refreshIndicator"); }, 2s));
    server.fail(3, "Exception: 网络错误");
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"footerError"}; }, 2s))
        << shown().join(' ').toStdString();

    // Its retry sits under the wheel catcher and still takes the tap.
    click("footerRetry");
    ASSERT_EQ(server.asked(), (QList<int>{1, 1, 2, 1, 1}));
    server.fail(4, "Exception: 网络错误");

    // With nothing on view, the error takes the page, and retry reloads.
    model.reload();
    server.fail(5, "Exception: 网络错误");
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"errorState"}; }, 2s))
        << shown().join(' ').toStdString();
    click("retryButton");
    EXPECT_EQ(server.asked(), (QList<int>{1, 1, 2, 1, 1, 1, 1}));
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"firstPageSpinner"}; }, 2s))
        << shown().join(' ').toStdString();
}

TEST_F(PagedListViewTest, KeysScrollTheList)
{
    QQuickItem* list = loadManyRows();
    ASSERT_NE(list, nullptr);
    const auto y = [&] { return list->property("contentY").toReal(); };

    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(y(), 48);
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(y(), 0);
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(y(), 360);
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_TRUE(waitUntil([&] { return list->property("atYEnd").toBool(); }, 2s));
    // End shows the footer under the last row too.
    QQuickItem* end = piece("endText");
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isVisible());
    EXPECT_LE(end->mapRectToItem(list, end->boundingRect()).bottom(), list->height() + 0.5);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_TRUE(waitUntil([&] { return y() == 0; }, 2s)) << y();
}

TEST_F(PagedListViewTest, APageThatFillsTheViewAsksForNoMoreUntilScrolled)
{
    // The scaffold looks at the end as soon as a load ends, which can be
    // before the view has had a frame to lay the new rows out: it must not
    // take the unlaid view for an empty one.
    auto* list = piece("listView");
    ASSERT_NE(list, nullptr);
    QQuickItem* scaffold = list->parentItem();
    QObject::connect(&model, &ListModelBase::loadingChanged, scaffold, [&] {
        if (!model.loading())
            QMetaObject::invokeMethod(scaffold, "maybeFetchMore");
    });
    model.refresh();
    QList<Item> full;
    for (int i = 1; i <= 20; ++i)
        full << item(i);
    server.answer(0, pageOf(full, 1, 3));
    spin(50ms);
    EXPECT_EQ(server.calls.size(), 1);

    list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 2; }, 2s));
    EXPECT_EQ(server.asked().last(), 2);
}

class HeaderedListViewTest : public PagedListViewTest
{
protected:
    const char* source() const override { return kHeaderedPage; }
};

TEST_F(HeaderedListViewTest, StatesFollowTheBodyAndFailuresLeaveTheButtonToAskAgain)
{
    const auto showsOnly = [&](const QStringList& expected) {
        return waitUntil([&] { return shown() == expected; }, 2s);
    };
    model.refresh();
    EXPECT_TRUE(showsOnly({"footerSpinner"})) << shown().join(' ').toStdString();
    server.answer(0, pageOf({}, 1, 0));
    EXPECT_TRUE(showsOnly({"footerEmptyText"})) << shown().join(' ').toStdString();
    EXPECT_EQ(textOf("footerEmptyText"), "暂无评论");
    EXPECT_TRUE(piece("body")->isVisible());

    // Loaded once: F5 asks nothing.
    QTest::keyClick(window, Qt::Key_F5);
    spin(50ms);
    EXPECT_EQ(server.calls.size(), 1);

    // The rows leave the end far below: the button waits for a tap.
    model.reload();
    server.answer(1, pageOf({item(1), item(2)}, 1, 3));
    EXPECT_TRUE(showsOnly({"footerMore"})) << shown().join(' ').toStdString();
    spin(50ms);
    EXPECT_EQ(server.calls.size(), 2);

    // A failed page shows no error of the list's own; the button asks again.
    QMetaObject::invokeMethod(piece("footerMore"), "clicked");
    ASSERT_EQ(server.asked(), (QList<int>{1, 1, 2}));
    server.fail(2, "Exception: 网络错误");
    EXPECT_TRUE(showsOnly({"footerMore"})) << shown().join(' ').toStdString();
    QMetaObject::invokeMethod(piece("footerMore"), "clicked");
    ASSERT_EQ(server.asked(), (QList<int>{1, 1, 2, 2}));
    server.answer(3, pageOf({item(3), item(4)}, 2, 3));
    EXPECT_TRUE(showsOnly({"footerMore"})) << shown().join(' ').toStdString();

    // Within its distance of the end the next page is asked for by itself.
    auto* list = piece("listView");
    const qreal extent = list->property("contentHeight").toReal() - list->height();
    list->setProperty("contentY", list->property("originY").toReal() + extent - 50);
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 5; }, 2s));
    EXPECT_EQ(server.asked().last(), 3);
    server.answer(4, pageOf({item(5)}, 3, 3));
    EXPECT_TRUE(showsOnly({})) << shown().join(' ').toStdString();

    // A failed first page leaves the empty text, not an error state.
    model.reload();
    server.fail(5, "Exception: 网络错误");
    EXPECT_TRUE(showsOnly({"footerEmptyText"})) << shown().join(' ').toStdString();
}

TEST_F(PagedListViewTest, AFailedLaterPageIsAskedForAgainAtTheNextScrollToTheEnd)
{
    auto* list = piece("listView");
    ASSERT_NE(list, nullptr);
    // Each scroll below stands for a gesture of its own: no pause between them.
    list->parentItem()->setProperty("retryPause", 0);
    const auto toEnd = [&] {
        list->setProperty("contentY", list->property("originY").toReal() + list->property("contentHeight").toReal()
                                          - list->height());
        spin(30ms);
    };
    model.refresh();
    QList<Item> full;
    for (int i = 1; i <= 20; ++i)
        full << item(i);
    server.answer(0, pageOf(full, 1, 3));
    toEnd();
    ASSERT_EQ(server.asked(), (QList<int>{1, 2}));
    server.fail(1, "Exception: 网络错误");
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"footerError"}; }, 2s))
        << shown().join(' ').toStdString();

    // Staying at the end asks nothing by itself.
    spin(100ms);
    EXPECT_EQ(server.calls.size(), 2);

    // Away from the end and back: the same page again.
    list->setProperty("contentY", 0);
    spin(30ms);
    EXPECT_EQ(server.calls.size(), 2);
    toEnd();
    ASSERT_EQ(server.asked(), (QList<int>{1, 2, 2}));
    server.fail(2, "Exception: 网络错误");

    // At the end already: the wheel turned on, or the keys, ask again.
    const QPointF centre(list->width() / 2, list->height() / 2);
    QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &wheel);
    spin(30ms);
    ASSERT_EQ(server.asked(), (QList<int>{1, 2, 2, 2}));
    server.fail(3, "Exception: 网络错误");
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown}) {
        QTest::keyClick(window, key);
        const int call = int(server.calls.size()) - 1;
        ASSERT_EQ(server.asked().last(), 2) << key;
        ASSERT_EQ(call, 4 + (key == Qt::Key_End ? 0 : key == Qt::Key_Down ? 1 : 2));
        server.fail(call, "Exception: 网络错误");
    }
    // The footer's retry still asks too, and the list goes on once it comes.
    toEnd();
    click("footerRetry");
    ASSERT_EQ(server.calls.size(), 8);
    server.answer(7, pageOf({item(21), item(22)}, 2, 3));
    EXPECT_EQ(model.count(), 22);
}

TEST_F(HeaderedListViewTest, AListThatTellsItsFailuresElsewhereAsksAgainAtTheEndToo)
{
    model.refresh();
    server.answer(0, pageOf({item(1), item(2)}, 1, 3));
    auto* list = piece("listView");
    const qreal extent = list->property("contentHeight").toReal() - list->height();
    list->setProperty("contentY", list->property("originY").toReal() + extent - 50);
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 2; }, 2s));
    server.fail(1, "Exception: 网络错误");
    EXPECT_FALSE(shown().contains("footerError")) << "its failures show elsewhere";
    list->setProperty("contentY", list->property("originY").toReal());
    spin(30ms);
    list->setProperty("contentY", list->property("originY").toReal() + list->property("contentHeight").toReal()
                                      - list->height());
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 3; }, 2s));
    EXPECT_EQ(server.asked().last(), 2);
}

TEST_F(PagedListViewTest, AListThatCoversItsRefreshShowsTheSpinnerInPlaceOfTheRowsUntilItEnds)
{
    QQuickItem* list = piece("listView");
    ASSERT_NE(list, nullptr);
    list->parentItem()->setProperty("coversRefresh", true);
    model.refresh();
    server.answer(0, pageOf({item(1)}, 1, 1));
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringList{"endText"}; }, 2s)) << shown().join(' ').toStdString();
    EXPECT_TRUE(list->isVisible());

    model.refresh();
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringList{"firstPageSpinner"}; }, 2s))
        << shown().join(' ').toStdString();
    EXPECT_FALSE(list->isVisible()) << "the old rows do not look current";
    server.answer(1, pageOf({item(1), item(2)}, 1, 1));
    EXPECT_TRUE(waitUntil([&] { return list->isVisible() && shown() == QStringList{"endText"}; }, 2s))
        << shown().join(' ').toStdString();

    // A failed refresh gives the rows back with its failure under them.
    model.refresh();
    server.fail(2, "Exception: 网络错误");
    EXPECT_TRUE(waitUntil([&] { return list->isVisible() && shown() == QStringList{"footerError"}; }, 2s))
        << shown().join(' ').toStdString();
    EXPECT_EQ(model.rowCount(), 2);
}

class KeyboardListViewTest : public PagedListViewTest
{
protected:
    const char* source() const override { return kKeyboardPage; }
    QString focused() const { return window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(); }
    /// A row, found in the item tree (rows have no object parent).
    QQuickItem* row(const QString& name) const { return inTree(window->contentItem(), name); }
    static QQuickItem* inTree(QQuickItem* root, const QString& name)
    {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* hit = inTree(child, name)) return hit;
        }
        return nullptr;
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(window, key);
        spin(20ms);
    }
};

TEST_F(KeyboardListViewTest, TabGoesThroughTheRowsInTheirOrderWhereverTheListWasScrolled)
{
    QQuickItem* list = loadManyRows();
    ASSERT_NE(list, nullptr);
    // Rows made in another order than their own: far down, then back up.
    list->setProperty("contentY", 1200);
    spin(30ms);
    list->setProperty("contentY", 400);
    spin(30ms);

    // Into the list from above: the first row on view, then one by one,
    // each made and scrolled into view when it is not.
    piece("above")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "n11");
    for (int i = 12; i <= 25; ++i) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("n%1").arg(i));
        QQuickItem* row = window->activeFocusItem();
        const QRectF box = row->mapRectToItem(list, row->boundingRect());
        EXPECT_TRUE(box.top() >= 0 && box.bottom() <= list->height()) << i;
    }
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "n24");

    // After the last row, what follows the list; back from it, the last row.
    list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
    spin(30ms);
    piece("below")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "n40");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "below");
    // Backwards past the first row, what stands before the list.
    list->setProperty("contentY", 0);
    spin(30ms);
    ASSERT_NE(row("n2"), nullptr);
    row("n2")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "n1");
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "above");
}

TEST_F(KeyboardListViewTest, AfterAReloadTheKeyboardIsBackOnTheSameRowOrWhereItStood)
{
    QQuickItem* list = loadManyRows();
    ASSERT_NE(list, nullptr);
    piece("above")->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "n3");
    const auto answerLast = [&](QList<Item> rows) {
        ASSERT_TRUE(waitUntil([&] { return !server.calls.isEmpty() && !server.calls.last()->page; }, 2s));
        server.answer(int(server.calls.size()) - 1, pageOf(std::move(rows), 1, 1));
    };

    // Emptied and filled again in another order: the row with the same id.
    model.reload();
    QList<Item> reordered{item(5), item(4), item(3), item(2), item(1)};
    answerLast(reordered);
    ASSERT_TRUE(waitUntil([&] { return focused() == "n3"; }, 2s)) << focused().toStdString();
    EXPECT_TRUE(window->activeFocusItem()->property("visualFocus").toBool()) << "with its ring";

    // Without that row: the row that now stands where it stood.
    model.reload();
    answerLast({item(5), item(4), item(2), item(1)});
    EXPECT_TRUE(waitUntil([&] { return focused() == "n2"; }, 2s)) << focused().toStdString();

    // A refresh that hides the rows while it loads gives them back with the place.
    list->parentItem()->setProperty("coversRefresh", true);
    model.refresh();
    ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }, 2s));
    answerLast({item(5), item(4), item(2), item(1)});
    EXPECT_TRUE(waitUntil([&] { return list->isVisible() && focused() == "n2"; }, 2s)) << focused().toStdString();
}

TEST_F(KeyboardListViewTest, EndHomeAndPageDownTakeTheKeyboardPlaceAlongWithTheView)
{
    QQuickItem* list = loadManyRows();
    ASSERT_NE(list, nullptr);
    piece("above")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "n1");
    const auto onView = [&] {
        QQuickItem* focus = window->activeFocusItem();
        const QRectF box = focus->mapRectToItem(list, focus->boundingRect());
        return box.top() >= -0.5 && box.bottom() <= list->height() + 0.5;
    };
    press(Qt::Key_End);
    EXPECT_EQ(focused(), "n40");
    press(Qt::Key_Home);
    EXPECT_EQ(focused(), "n1");
    press(Qt::Key_PageDown);
    EXPECT_NE(focused(), "n1");
    EXPECT_TRUE(focused().startsWith(u'n') && onView()) << focused().toStdString();
    // Tab goes on from what is shown.
    const int before = focused().mid(1).toInt();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("n%1").arg(before + 1));
}

TEST_F(PagedListViewTest, AFailedLaterPageIsAskedForAgainAtMostOnceASecondWhateverTheScrollSends)
{
    auto* list = piece("listView");
    ASSERT_NE(list, nullptr);
    model.refresh();
    QList<Item> full;
    for (int i = 1; i <= 20; ++i)
        full << item(i);
    server.answer(0, pageOf(full, 1, 3));
    list->setProperty("contentY", list->property("originY").toReal() + list->property("contentHeight").toReal()
                                      - list->height());
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 2; }, 2s));
    server.fail(1, "Exception: 网络错误");
    ASSERT_TRUE(waitUntil([&] { return model.nextPageFailed(); }, 2s));

    // Half a second of wheel events and a held key, offline: one request,
    // whose failure comes back at once each time.
    const QPointF centre(list->width() / 2, list->height() / 2);
    QElapsedTimer swipe;
    swipe.start();
    while (swipe.elapsed() < 500) {
        QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        QTest::keyClick(window, Qt::Key_Down);
        if (server.calls.size() > 2 && !server.calls.last()->page && server.calls.last()->error.isEmpty())
            server.fail(int(server.calls.size()) - 1, "Exception: 网络错误");
        spin(5ms);
    }
    EXPECT_EQ(server.asked(), (QList<int>{1, 2, 2}));
}

} // namespace
