// The signature pad alone in a window whose screen is scaled twice over
// (this program runs with QT_SCALE_FACTOR=2): a stroke drawn with the mouse
// exports at the pad's logical size, where it was drawn.
#include "platform/signature/signature_pad.h"
#include "support/async.h"
#include "support/qml_piece.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class SignaturePadTest : public test::QmlPieceTest
{
protected:
    SignaturePad* showPad()
    {
        window.resize(400, 300);
        if (!show(uR"(
            SignaturePad {
                objectName: "pad"
                x: 30; y: 40; width: 320; height: 160
                minWidth: 1; maxWidth: 4
                penColor: "black"; backgroundColor: "#eeeeee"
            }
        )"_s))
            return nullptr;
        if (!QTest::qWaitForWindowExposed(&window)) ADD_FAILURE() << "the window never showed";
        return qobject_cast<SignaturePad*>(find("pad"));
    }

    /// A straight stroke across the pad's middle, from 20 % to 80 % of its width.
    void drawAcross(SignaturePad* pad)
    {
        const auto at = [&](qreal fx) {
            return pad->mapToScene(QPointF(pad->width() * fx, pad->height() / 2)).toPoint();
        };
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, at(0.2));
        for (int i = 1; i <= 20; ++i)
            QTest::mouseMove(&window, at(0.2 + 0.03 * i), 5);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, at(0.8));
    }
};

int darkIn(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

TEST_F(SignaturePadTest, AStrokeExportsAtTheLogicalSizeOnADoubledScreen)
{
    SignaturePad* pad = showPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(window.devicePixelRatio(), 2.0) << "QT_SCALE_FACTOR=2 is not in this program's environment";
    EXPECT_TRUE(pad->isEmpty());

    drawAcross(pad);
    ASSERT_TRUE(test::waitUntil([&] { return !pad->isEmpty(); }, 2s));

    QImage picture;
    ASSERT_TRUE(picture.loadFromData(pad->toPng(), "PNG"));
    EXPECT_EQ(picture.size(), QSize(320, 160));
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0xEE, 0xEE, 0xEE));
    // The stroke lies where the mouse went, in logical pixels: along the
    // middle between 20 % and 80 % of the width, nowhere near the edges.
    EXPECT_GT(darkIn(picture, QRect(70, 76, 180, 8)), 300) << "the stroke is in the picture";
    EXPECT_EQ(darkIn(picture, QRect(0, 0, 320, 60)), 0);
    EXPECT_EQ(darkIn(picture, QRect(0, 100, 320, 60)), 0);
    EXPECT_EQ(darkIn(picture, QRect(270, 0, 50, 160)), 0);

    // Cleared, the pad exports its background only.
    pad->clear();
    EXPECT_TRUE(pad->isEmpty());
    ASSERT_TRUE(picture.loadFromData(pad->toPng(), "PNG"));
    EXPECT_EQ(picture.size(), QSize(320, 160));
    EXPECT_EQ(darkIn(picture, picture.rect()), 0);
}

} // namespace
