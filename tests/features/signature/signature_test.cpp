// The signature page against the loopback server:
// a signature drawn with the mouse is sent as a PNG of the pad's logical
// size; an empty pad and a signed task send nothing.
#include "features/signature/signature_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "models/help/signature_task.h"
#include "platform/signature/signature_pad.h"
#include "route_names.h"

#include <QImage>
#include <QQuickItem>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

// The path ends in 81, the id openTask gives its task, so the two must change together. The tests
// both stub this path and count the PUTs sent to it.
const QString kSign = u"/content/helps/sign/items/81"_s;

class SignatureTest : public WorkActivityTest
{
protected:
    void openTask(bool signedAlready = false)
    {
        SignatureTask task;
        task.id = 81;
        task.signIdType = u"PUBLISHER"_s;
        task.signUserId = 7;
        task.mine = true;
        task.signed_ = signedAlready;
        // The switch to the organisation lands on the dashboard; the page opens over it.
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
        spin(300ms);
        open(Routes::signature(), QVariantMap{{"task", QVariant::fromValue(task)}});
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::signature(); }, 3s))
            << currentRoute();
        spin(200ms);
    }
    // The cast gives null when the item is absent or of another type, so drawStroke asserts on it
    // before use.
    SignaturePad* pad() const { return qobject_cast<SignaturePad*>(item("signaturePad")); }
    /// A stroke across the pad, from left to right with a wave.
    void drawStroke()
    {
        QQuickItem* target = pad();
        ASSERT_NE(target, nullptr);
        QWindow* window = app->window();
        // Positions are fractions of the pad, mapped to scene coordinates because the mouse events
        // go to the window.
        const auto at = [&](qreal fx, qreal fy) {
            return target->mapToScene(QPointF(target->width() * fx, target->height() * fy)).toPoint();
        };
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(0.2, 0.5));
        // The wave alternates around the middle: step 1 is at (0.23, 0.6), step 2 at (0.26, 0.4)
        // and step 20 at (0.8, 0.4). The outer fifth on each side stays blank.
        for (int i = 1; i <= 20; ++i)
            QTest::mouseMove(window, at(0.2 + 0.03 * i, 0.5 + (i % 2 ? 0.1 : -0.1)), 5);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(0.8, 0.5));
        settle();
    }
};

TEST_F(SignatureTest, ADrawnSignatureIsSentAsAPngOfThePadsLogicalSize)
{
    server.on("PUT", kSign, envelope());
    openTask();
    ASSERT_TRUE(pad()->isEmpty());
    drawStroke();
    EXPECT_FALSE(pad()->isEmpty());
    // The page closes once the signature is in.
    const QSize logical(qRound(pad()->width()), qRound(pad()->height()));

    // The logical size has to be read before this tap, since the pad goes away with the page once
    // the signature is accepted.
    tap("submitButton");
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("PUT", kSign).isEmpty(); }, 3s));
    const QJsonObject body = bodiesTo("PUT", kSign).first();
    ASSERT_EQ(body.keys(), QStringList{"signContent"});
    // Aborting on errors makes a stray character, such as the colon of a data URI prefix, fail the
    // test. The default decoding would skip it.
    const auto decoded = QByteArray::fromBase64Encoding(body.value("signContent").toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(decoded.decoded, "PNG"));
    EXPECT_EQ(picture.size(), logical);
    // The stroke never reaches the corner, so this pixel is the bare background. The comparison
    // includes alpha, so the background must also be opaque.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0xEE, 0xEE, 0xEE));
    int dark = 0;
    // The background's grey value is 238, far above the limit of 80, so only ink is counted.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 80;
    EXPECT_GT(dark, 50) << "the stroke is in the picture";
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() != Routes::signature(); }, 3s));
}

TEST_F(SignatureTest, AnEmptyOrClearedPadIsRefusedAndNothingIsSent)
{
    server.on("PUT", kSign, envelope());
    openTask();
    tap("submitButton");
    drawStroke();
    tap("clearButton");
    EXPECT_TRUE(pad()->isEmpty());
    tap("submitButton");
    // Gives a request sent by mistake time to reach the server before the count is read.
    spin(200ms);
    EXPECT_TRUE(server.requestsTo("PUT", kSign).isEmpty());
    // Two equal entries are expected: one for the untouched pad, one for the pad cleared after a
    // stroke.
    EXPECT_EQ(snackbars(), (QStringList{u"提示|请先在签名板上签名"_s, u"提示|请先在签名板上签名"_s}));
    EXPECT_EQ(Router::instance().currentRoute(), Routes::signature());
}

TEST_F(SignatureTest, ARefusedSignatureKeepsTheDrawingAndCanBeSentAgain)
{
    server.on("PUT", kSign, businessError(409, "已签字"));
    openTask();
    drawStroke();
    tap("submitButton");
    ASSERT_TRUE(waitUntil([&] { return !controllerOf<SignatureController>().isSubmitting(); }, 3s));
    spin(50ms);
    EXPECT_EQ(snackbars(), QStringList{u"提交失败|提交签名时发生错误: Exception: 提交签名失败: 已签字"_s});
    EXPECT_FALSE(pad()->isEmpty());
    server.on("PUT", kSign, envelope());
    tap("submitButton");
    // The refused PUT is still in the log, so the second attempt brings the count to 2.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("PUT", kSign).size() == 2; }, 3s));
}

TEST_F(SignatureTest, ASignedTaskShowsWhyAndNoPad)
{
    openTask(true);
    EXPECT_TRUE(isShown("signedText"));
    EXPECT_EQ(textOf("signedText"), u"该任务您已经签署过了。"_s);
    EXPECT_FALSE(isShown("signaturePad"));
    // Looks for this one message among the snackbars, so others shown on the way do not matter.
    EXPECT_TRUE(snackbars().contains(u"错误|此任务已完成签署，无法重复提交。"_s));
}

} // namespace
