/*
 * Makes one short film with ffmpeg before a suite's first test and removes it after the last. The
 * directory and the outcome are static, so the tests of a suite share them, and SetUp checks the
 * outcome before each test body.
 */
#pragma once

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nestvale::test {

/// A 3-second 320x240 test picture clip, made once per test program with
/// ffmpeg in a temporary directory.
class VideoClip : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=3:size=320x240:rate=25",
                      "-c:v", "mpeg4", "-q:v", "5", "-pix_fmt", "yuv420p", dir->filePath("clip.mp4")});
        ffmpeg.waitForFinished(60000);
        made = ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the clip from disk.
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(made) << "ffmpeg (scripts/setup installs it) could not make the clip";
    }

    static QString clipPath() { return dir->filePath("clip.mp4"); }

    static inline QTemporaryDir* dir = nullptr;
    static inline bool made = false;
};

} // namespace nestvale::test
