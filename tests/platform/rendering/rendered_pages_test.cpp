// Pages as they are drawn with shaders: the activity detail's cover and the
// activity form's have rounded corners over the page.
#include "features/work_activity/activity_creation_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "route_names.h"

#include "support/pictures.h"

#include <QColor>
#include <QImage>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

class RenderedPagesTest : public WorkActivityTest
{
};

TEST_F(RenderedPagesTest, TheActivityCoverHasRoundedCorners)
{
    server.on("GET", "/pictures/*", pngReply());
    server.on("GET", "/content/activities/15",
              envelope(QJsonObject{{"id", 15},
                                   {"title", "长者健康讲座"},
                                   {"content", "两场"},
                                   {"resources", QJsonArray{QJsonObject{{"uri", server.baseUrl() + "/pictures/1.png"},
                                                                        {"isCoverImage", true}}}}}));
    server.on("GET", "/content/activities/15/items", envelope(QJsonArray{}));
    open(Routes::activityDetail(), QVariant::fromValue<qint64>(15));
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cover = item(u"activityCover"_s)) && cover->property("status").toInt() == 1; },
                          5s));
    QQuickItem* frame = item(u"coverFrame"_s);
    ASSERT_NE(frame, nullptr);
    const QRect box = frame->mapRectToScene(frame->boundingRect()).toAlignedRect();
    ASSERT_GT(box.width(), 100);

    QImage shot;
    waitUntil(
        [&] {
            shot = app->window()->grabWindow();
            return shot.pixelColor(box.center()) == QColor(Qt::darkCyan);
        },
        3s);
    ASSERT_EQ(shot.pixelColor(box.center()), QColor(Qt::darkCyan));
    // The page shows at each corner; the picture runs to the edges between them.
    for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        EXPECT_NE(shot.pixelColor(corner), QColor(Qt::darkCyan)) << corner.x() << "," << corner.y();
    EXPECT_EQ(shot.pixelColor(box.center().x(), box.top()), QColor(Qt::darkCyan));
    EXPECT_EQ(shot.pixelColor(box.left(), box.center().y()), QColor(Qt::darkCyan));
}

TEST_F(RenderedPagesTest, TheActivityFormsCoverTakesItsBoxsRoundedCorners)
{
    open(Routes::workActivityCreation());
    const QString path = dir.filePath(u"cover.png"_s);
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path));
    ServiceRegistry::instance().find<ActivityCreationController>()->setCover(path);
    QQuickItem* shown = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shown = item(u"coverPicture"_s)) && shown->property("status").toInt() == 1; },
                          5s));
    QQuickItem* frame = item(u"coverBox"_s);
    ASSERT_NE(frame, nullptr);
    const QRect box = frame->mapRectToScene(frame->boundingRect()).toAlignedRect();
    ASSERT_GT(box.width(), 100);

    QImage shot;
    waitUntil(
        [&] {
            shot = app->window()->grabWindow();
            return shot.pixelColor(box.center()) == QColor(Qt::darkCyan);
        },
        3s);
    ASSERT_EQ(shot.pixelColor(box.center()), QColor(Qt::darkCyan));
    // The box's rounding cuts each corner (a square picture would fill them);
    // the picture runs to the edges between them.
    for (const QPoint corner : {box.topLeft() + QPoint(2, 2), box.topRight() + QPoint(-2, 2),
                                box.bottomLeft() + QPoint(2, -2), box.bottomRight() + QPoint(-2, -2)})
        EXPECT_NE(shot.pixelColor(corner), QColor(Qt::darkCyan)) << corner.x() << "," << corner.y();
    EXPECT_EQ(shot.pixelColor(box.center().x(), box.top() + 1), QColor(Qt::darkCyan));
    EXPECT_EQ(shot.pixelColor(box.left() + 1, box.center().y()), QColor(Qt::darkCyan));
}

} // namespace
