/*
 * Runs the video probe and the thumbnailer on a real clip and on input they must turn down. Each
 * task is awaited through test::awaitTask and answers an optional, so the tests check both the
 * facts or picture that come back and the empty answers.
 */
#include "platform/player/video_tools_impl.h"

#include "support/async.h"
#include "video_clip.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace nestvale {
namespace {

using VideoToolsTest = test::VideoClip;

TEST_F(VideoToolsTest, ProbeReadsDurationAndSizeOfAClip)
{
    MpvVideoProbe probe;
    const std::optional<VideoFacts> facts = test::awaitTask(probe.probe(clipPath(), 10s));
    ASSERT_TRUE(facts);
    // At 25 frames a second a frame lasts 40 ms, so 100 ms either way allows for two frames but
    // not three.
    EXPECT_NEAR(double(facts->duration.count()), 3000.0, 100.0);
    EXPECT_EQ(facts->size, QSize(320, 240));

    // Out of time: none, and at once.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(test::awaitTask(probe.probe(clipPath(), 1ms)));
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(VideoToolsTest, ProbeAnswersNoneForWhatIsNoVideo)
{
    MpvVideoProbe probe;
    // The name ends in .mp4, so the contents have to decide, not the extension.
    const QString text = dir->filePath("notes.mp4");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all\n");
    file.close();
    EXPECT_FALSE(test::awaitTask(probe.probe(text, 10s)));
    EXPECT_FALSE(test::awaitTask(probe.probe(dir->filePath("missing.mp4"), 10s)));
    // A server address is no picked file.
    EXPECT_FALSE(test::awaitTask(probe.probe(QStringLiteral("http://127.0.0.1:9/clip.mp4"), 10s)));
}

TEST_F(VideoToolsTest, ThumbnailWritesAPictureIntoTheGivenDirectory)
{
    QTemporaryDir out;
    StillThumbnailer thumbnailer;
    const std::optional<QString> still = test::awaitTask(thumbnailer.thumbnail(clipPath(), out.path()));
    ASSERT_TRUE(still);
    EXPECT_EQ(QFileInfo(*still).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
    const QImage image(*still);
    ASSERT_FALSE(image.isNull());
    // The 320x240 clip is enlarged 1.6 times on both sides, which keeps its 4:3 shape.
    EXPECT_EQ(image.size(), QSize(512, 384));

    EXPECT_FALSE(test::awaitTask(thumbnailer.thumbnail(dir->filePath("missing.mp4"), out.path())));
    EXPECT_FALSE(test::awaitTask(thumbnailer.thumbnail(clipPath(), out.filePath("no-such-dir"))));
}

} // namespace
} // namespace nestvale
