// The overlay layer in the running app: a dialog longer than the window
// scrolls its body within the window, snackbars show above any dim, and a
// sheet's title stands centred over a divider.
#include "app/app_fixture.h"
#include "platform/feedback/feedback.h"

#include <QQuickWindow>
#include <QTest>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Depth-first walk of the visual children, starting with the root itself. It follows parentItem
// links rather than QObject ownership, so it reaches items that live in the window's overlay.
// isVisible() is false under a hidden parent, so an item that exists but is not on view is passed
// over. Null when nothing matches.
QQuickItem* shown(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* hit = shown(child, name)) return hit;
    }
    return nullptr;
}

class OverlayTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        build(u"/dashboard"_s);
        // Later checks count on this size: the 420 by 480 rectangle in the dialog test and the
        // centre at 210 in the sheet test.
        window()->resize(420, 480);
        window()->requestActivate();
        // The layer is built after the first frame.
        ASSERT_TRUE(waitUntil([&] { return app->window()->findChild<QObject*>(u"feedbackLayer"_s)
                                               ->property("status").toInt() == 1; }, 3s));
    }
    void TearDown() override
    {
        // Runs also after a failed ASSERT, so a dialog or sheet that a test left open is closed
        // before the base fixture tears down.
        Feedback::instance().dismissAll();
        AppTest::TearDown();
    }
    QQuickWindow* window() const { return app->window(); }
    // Polls for up to three seconds. A miss is recorded with EXPECT, since ASSERT cannot be used
    // in a function that returns a value; the caller gets null and has to check it before use.
    QQuickItem* waitFor(const QString& name) const
    {
        QQuickItem* found = nullptr;
        // Each poll assigns found again, so the item returned is the one seen by the last,
        // successful poll.
        EXPECT_TRUE(waitUntil([&] { return (found = shown(window()->contentItem(), name)) != nullptr; }, 3s))
            << name.toStdString();
        return found;
    }
    // In scene coordinates, so boxes of items with different parents can be compared with each
    // other and with the window.
    static QRectF box(QQuickItem* item) { return item->mapRectToScene(item->boundingRect()); }
};

TEST_F(OverlayTest, ADialogLongerThanTheWindowScrollsItsBodyAndKeepsItsActionsOnView)
{
    QStringList lines;
    // Forty lines are far more than a window 480 high can show, which forces the body to scroll.
    for (int i = 1; i <= 40; ++i)
        lines << u"第 %1 条：排班以半小时为单位，开放后居民可在预约页看到。"_s.arg(i);
    auto answer = Feedback::instance().confirm(u"排班管理使用说明"_s, lines.join(u'\n'), QString(), u"我知道了"_s);
    QQuickItem* confirm = waitFor(u"dialogConfirm"_s);
    QQuickItem* body = waitFor(u"dialogBody"_s);
    QQuickItem* face = waitFor(u"dialogFace"_s);
    ASSERT_TRUE(confirm && body && face);
    spin(300ms); // the opening transition

    // The dialog stays inside the window with room around it; the text
    // runs on below the body's edge, to be scrolled to.
    const QRectF window(0, 0, 420, 480);
    EXPECT_TRUE(window.contains(box(face))) << box(face).height();
    EXPECT_TRUE(box(face).contains(box(confirm)));
    // More than twice the height leaves room for both keys below: with a body of 300 and a text of
    // 700, contentY can reach 400, so a page of 300 still leaves End something to do.
    EXPECT_GT(body->property("contentHeight").toReal(), body->height() * 2);
    EXPECT_EQ(body->property("contentY").toReal(), 0);

    // The keys scroll it, to its very end.
    QTest::keyClick(this->window(), Qt::Key_PageDown);
    EXPECT_GT(body->property("contentY").toReal(), 0);
    QTest::keyClick(this->window(), Qt::Key_End);
    // The last line is at the bottom edge when contentY is the text's height less the body's: 900
    // in a body of 300 ends at 600.
    EXPECT_DOUBLE_EQ(body->property("contentY").toReal(),
                     body->property("contentHeight").toReal() - body->height());

    // Emits the signal by name, with no mouse position involved, and so settles the pending
    // answer.
    QMetaObject::invokeMethod(confirm, "clicked");
    EXPECT_TRUE(awaitTask(std::move(answer), 2s));
}

TEST_F(OverlayTest, ASnackbarShowsAboveADialogsDimAndASheetsTitleIsCentredOverADivider)
{
    auto answer = Feedback::instance().confirm(u"删除"_s, u"确定删除？"_s, u"取消"_s, u"删除"_s);
    // The dialog has to be up before the snackbar is compared with it; otherwise the loop over the
    // overlay could pass with nothing to compare.
    waitFor(u"dialogConfirm"_s);
    Feedback::instance().showSnackbar(u"成功"_s, u"已保存"_s);
    QQuickItem* snackbar = waitFor(u"snackbar"_s);
    ASSERT_NE(snackbar, nullptr);
    // In the window's overlay, drawn after (above) everything else in it.
    QQuickItem* overlay = snackbar->parentItem();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->inherits("QQuickOverlay"));
    // Strictly greater, because siblings of equal z are drawn in child order and the result would
    // then depend on which was added last.
    for (QQuickItem* other : overlay->childItems()) {
        if (other != snackbar && other->isVisible()) {
            EXPECT_GT(snackbar->z(), other->z());
        }
    }
    Feedback::instance().dismissAll();
    // Dismissing settles the waiting question as a no, so its caller is not left hanging.
    EXPECT_FALSE(awaitTask(std::move(answer), 2s));

    auto chosen = Feedback::instance().bottomSheet(u"选择操作"_s, {u"举报"_s, u"屏蔽"_s});
    QQuickItem* title = waitFor(u"sheetTitle"_s);
    QQuickItem* divider = waitFor(u"sheetDivider"_s);
    ASSERT_TRUE(title && divider);
    spin(300ms);
    EXPECT_EQ(title->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    // Half of the window's width of 420, with one pixel allowed for rounding. The alignment above
    // centres the text in its item; this centres the item in the window.
    EXPECT_NEAR(box(title).center().x(), 210, 1);
    EXPECT_GE(box(divider).top(), box(title).bottom());
    EXPECT_LE(box(divider).bottom(), box(waitFor(u"sheetEntry0"_s)).top());
    EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::Medium);
    Feedback::instance().dismissAll();
    // Entries count from 0, so -1 cannot be mistaken for a choice.
    EXPECT_EQ(awaitTask(std::move(chosen), 2s), -1);
}

TEST_F(OverlayTest, EnterOnADialogJustOpenedConfirmsUnlessConfirmingDestroys)
{
    // Opens a dialog, presses Enter with no other key before it, and returns the answer. Between
    // the two calls the tone alone differs.
    const auto answerByEnter = [&](Feedback::ConfirmTone tone) {
        auto answer = Feedback::instance().confirm(u"需要登录"_s, u"是否立即登录？"_s, u"取消"_s, u"前往登录"_s, true, tone);
        QQuickItem* confirm = waitFor(u"dialogConfirm"_s);
        EXPECT_NE(confirm, nullptr);
        spin(300ms);
        QTest::keyClick(window(), Qt::Key_Return);
        return awaitTask(std::move(answer), 2s);
    };
    EXPECT_TRUE(answerByEnter(Feedback::ConfirmTone::Neutral));
    // Without this pause the next waitFor could find the confirm button of the dialog that is
    // still closing.
    spin(400ms); // the closing transition
    EXPECT_FALSE(answerByEnter(Feedback::ConfirmTone::Destructive)) << "the focus starts on cancel";
}

TEST_F(OverlayTest, ASheetOpensOnItsFirstEntryAndTheKeysChooseAmongItsEntries)
{
    auto chosen = Feedback::instance().bottomSheet(u"加入机构"_s, {u"志愿者"_s, u"职员"_s, u"会员"_s});
    QQuickItem* first = waitFor(u"sheetEntry0"_s);
    ASSERT_NE(first, nullptr);
    // The keys go to whichever item has the focus, so the first Down must wait until the entry has
    // it.
    ASSERT_TRUE(waitUntil([&] { return window()->activeFocusItem() == first; }, 2s));
    const auto focused = [&] { return window()->activeFocusItem()->objectName(); };
    QTest::keyClick(window(), Qt::Key_Down);
    EXPECT_EQ(focused(), u"sheetEntry1"_s);
    // Tab goes round the sheet's entries, never onto the page behind.
    QTest::keyClick(window(), Qt::Key_Tab);
    // From entry 1 the first Tab reaches entry 2, the last of three, and the second wraps to entry
    // 0. Up, tried next, does not wrap.
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(focused(), u"sheetEntry0"_s);
    QTest::keyClick(window(), Qt::Key_Up);
    EXPECT_EQ(focused(), u"sheetEntry0"_s) << "the first entry is the top";
    QTest::keyClick(window(), Qt::Key_Down);
    QTest::keyClick(window(), Qt::Key_Return);
    // Down moved from entry 0 to entry 1, and Return answers with that index.
    EXPECT_EQ(awaitTask(std::move(chosen), 2s), 1);
}

} // namespace
