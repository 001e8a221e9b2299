// The player page in the app: which taps close it, and a video that never
// loads leaving the spinner and the overlay's first values.
#include "features/auth/auth_fixture.h"
#include "route_names.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Opens the player page in the running app with an address that cannot load, then uses taps and
// keys to see what closes the page and what changes the window. openPlayer() returns once the
// router reports the player route, and closed() waits for the selection route to come back. Full
// screen belongs to the app's window and not to the page, so the tests compare the window's
// visibility with the value it had before.
class VideoPlayerPageTest : public AppPagesTest
{
protected:
    void openPlayer()
    {
        // Nothing listens there: the video never loads.
        Router::instance().push(Routes::videoPlayer(), QStringLiteral("http://127.0.0.1:9/none.mp4"));
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::videoPlayer(); }, 3s));
        settle();
    }
    // Takes a scene point instead of an item name, to reach spots that have no control of their
    // own.
    void tapAt(QPointF scenePoint)
    {
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
        settle();
    }
    bool closed() const
    {
        return waitUntil([] { return Router::instance().currentRoute() == Routes::selection(); }, 3s);
    }
};

TEST_F(VideoPlayerPageTest, AVideoThatNeverLoadsKeepsTheSpinnerAndTheFirstValues)
{
    openPlayer();
    spin(500ms);
    EXPECT_TRUE(isShown("loadingSpinner"));
    EXPECT_TRUE(isShown("loadingCover"));
    EXPECT_EQ(item("timeText")->property("text").toString(), "00:00 / 00:00");
    // With no duration known, the slider runs from 0 to 1, the controller's smallest maximum.
    EXPECT_EQ(item("positionSlider")->property("to").toDouble(), 1.0);
    EXPECT_EQ(item("positionSlider")->property("value").toDouble(), 0.0);
}

TEST_F(VideoPlayerPageTest, TheStripKeepsItsTapsAndEverythingElseCloses)
{
    openPlayer();
    QQuickItem* strip = item("controlStrip");
    // Two pixels in from the strip's top right corner, a tap on the strip itself. It must not pass
    // through to the page, where it would close the player.
    tapAt(strip->mapToScene(QPointF(strip->width() - 2, 2)));
    tap("playPauseButton");
    EXPECT_EQ(Router::instance().currentRoute(), Routes::videoPlayer());

    // The middle of the page lies outside the strip, so this tap closes.
    tapAt(page()->mapToScene(QPointF(page()->width() / 2, page()->height() / 2)));
    EXPECT_TRUE(closed());

    openPlayer();
    tap("closeButton");
    EXPECT_TRUE(closed());
}

TEST_F(VideoPlayerPageTest, FullScreenFromTheButtonOrKeysAndEscapeLeavesItBeforeThePage)
{
    openPlayer();
    QQuickWindow* window = app->window();
    const QWindow::Visibility before = window->visibility();
    tap("fullScreenButton");
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == QWindow::FullScreen; }, 3s));
    tap("fullScreenButton");
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == before; }, 3s));

    QTest::keyClick(window, Qt::Key_M);
    // Muting shows as 0 on the slider, although the controller keeps the volume for later.
    EXPECT_EQ(item("volumeSlider")->property("value").toDouble(), 0.0);
    QTest::keyClick(window, Qt::Key_F);
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == QWindow::FullScreen; }, 3s));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == before; }, 3s));
    // Checked between the two presses of Escape: the first may only leave full screen, and the
    // second closes the page.
    EXPECT_EQ(Router::instance().currentRoute(), Routes::videoPlayer());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(closed());
}

TEST_F(VideoPlayerPageTest, LeavingThePageLeavesFullScreen)
{
    openPlayer();
    const QWindow::Visibility before = app->window()->visibility();
    tap("fullScreenButton");
    ASSERT_TRUE(waitUntil([&] { return app->window()->visibility() == QWindow::FullScreen; }, 3s));
    tap("closeButton");
    EXPECT_TRUE(closed());
    // Closing does not ask for the old window state, so the page must restore it on leaving. The
    // change may come after the route's, hence a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return app->window()->visibility() == before; }, 3s));
}

} // namespace
