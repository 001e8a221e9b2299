// The kit's rounded pictures as they are drawn: masks run only where the
// scene graph has shaders, so these tests run on the xcb platform with
// OpenGL (see tests/CMakeLists.txt).
#include "support/async.h"
#include "support/pictures.h"
#include "support/qml_piece.h"
#include "support/qml_warnings.h"
#include "support/rest_server.h"

#include <QColor>
#include <QImage>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class RenderedPieceTest : public test::QmlPieceTest
{
protected:
    /// The window's frame once `ready` holds for it.
    QImage frameWhen(const std::function<bool(const QImage&)>& ready)
    {
        QImage frame;
        test::waitUntil(
            [&] {
                frame = window.grabWindow();
                return ready(frame);
            },
            3s);
        return frame;
    }

    test::RestServer server;
};

TEST_F(RenderedPieceTest, RunsWithShaders)
{
    ASSERT_NE(show(u"Rectangle { width: 10; height: 10 }"_s), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return window.rendererInterface() != nullptr; }, 2s));
    EXPECT_NE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software)
        << "this program wants the xcb platform with OpenGL";
}

TEST_F(RenderedPieceTest, ARoundPictureShowsOnlyInsideItsCircle)
{
    server.on("GET", u"/*"_s, test::pngReply());
    QQuickItem* item = show(uR"(
        NetworkImage { objectName: "picture"; width: 100; height: 100; round: true; source: "%1/face.png" }
    )"_s.arg(server.baseUrl()));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("picture")->property("status").toInt() == 1; }, 5s));
    const QImage frame = frameWhen([](const QImage& f) { return f.pixelColor(50, 50) == QColor(Qt::darkCyan); });
    ASSERT_EQ(frame.pixelColor(50, 50), QColor(Qt::darkCyan));
    for (const QPoint corner : {QPoint(3, 3), QPoint(96, 3), QPoint(3, 96), QPoint(96, 96)})
        EXPECT_NE(frame.pixelColor(corner), QColor(Qt::darkCyan)) << corner.x() << "," << corner.y();
    EXPECT_EQ(frame.pixelColor(50, 2), QColor(Qt::darkCyan)); // the circle's top edge, inside
}

TEST_F(RenderedPieceTest, AnAvatarWhosePictureFailsIsTheBareGreyDisc)
{
    server.on("GET", u"/*"_s, test::Reply::text("no", 404));
    test::ToleratedQmlWarnings failedLoad;
    QQuickItem* item = show(uR"(
        Rectangle { anchors.fill: parent; color: "white" }
        Avatar { objectName: "avatar"; width: 100; height: 100; source: "%1/gone.png" }
    )"_s.arg(server.baseUrl()));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return find("avatar")->property("broken").toBool(); }, 5s));
    const QColor disc(u"#f3edf7"_s); // Theme.surfaceContainer
    const QImage frame = frameWhen([&](const QImage& f) { return f.pixelColor(50, 50) == disc; });
    // No icon and no broken-picture mark in the disc, nothing outside it.
    for (const QPoint inside : {QPoint(50, 50), QPoint(30, 50), QPoint(70, 50), QPoint(50, 30), QPoint(50, 70)})
        EXPECT_EQ(frame.pixelColor(inside), disc) << inside.x() << "," << inside.y();
    EXPECT_EQ(frame.pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(RenderedPieceTest, TheInlineVideoHasRoundedCornersOverThePage)
{
    QQuickItem* item = show(uR"(
        Rectangle { anchors.fill: parent; color: "white" }
        InlineVideo { width: 200; height: 112 }
    )"_s);
    ASSERT_NE(item, nullptr);
    const QColor box(u"#f3edf7"_s); // the loading box
    // Beside the spinner in the middle.
    const QImage frame = frameWhen([&](const QImage& f) { return f.pixelColor(20, 56) == box; });
    ASSERT_EQ(frame.pixelColor(20, 56), box);
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 111), QPoint(199, 111)})
        EXPECT_EQ(frame.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
    EXPECT_EQ(frame.pixelColor(100, 1), box); // the top edge between the corners
}

TEST_F(RenderedPieceTest, MasksOutliveGarbageCollectionWhilePicturesAreBuiltInTheBackground)
{
    // A layer keeps its effect component by a plain pointer, and a page or
    // a list builds its pictures over several frames: the collector may run
    // between a picture's bindings and its completion.
    server.on("GET", u"/*"_s, test::pngReply());
    engine.setIncubationController(window.incubationController());
    QQuickItem* item = show(uR"(
        Loader {
            objectName: "pictures"
            asynchronous: true
            active: false
            anchors.fill: parent
            sourceComponent: Item {
                Repeater {
                    model: 300
                    NetworkImage { x: index % 10 * 20; width: 100; height: 100; round: true; source: "%1/face.png" }
                }
            }
        }
    )"_s.arg(server.baseUrl()));
    ASSERT_NE(item, nullptr);
    QObject* loader = find("pictures");
    for (int turn = 0; turn < 3; ++turn) {
        loader->setProperty("active", true);
        for (int i = 0; i < 200 && loader->property("status").toInt() != 1; ++i) {
            engine.collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            test::spin(5ms);
        }
        ASSERT_EQ(loader->property("status").toInt(), 1) << "the loader finished";
        if (turn < 2) {
            loader->setProperty("active", false);
            test::spin(10ms);
        }
    }
    const QImage frame = frameWhen([](const QImage& f) { return f.pixelColor(150, 50) == QColor(Qt::darkCyan); });
    EXPECT_EQ(frame.pixelColor(150, 50), QColor(Qt::darkCyan));
    EXPECT_NE(frame.pixelColor(3, 3), QColor(Qt::darkCyan)) << "still masked";
}

} // namespace
