// The media stack is loaded when a video first needs it (and the camera's
// when a page scans): the app's binary links none of it, a signed-in idle
// dashboard maps none of it, the first video still plays, and a libmpv that
// cannot be loaded still stops start-up with its notice. A program of its own, so that no other test
// has loaded libmpv into this process before the first test looks; its
// tests run in this order.
#include "models/account.h"
#include "my_app.h"
#include "platform/camera/camera_scanner.h"
#include "platform/navigation/router.h"
#include "platform/player/mpv_player.h"
#include "platform/player/mpv_runtime.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "startup.h"
#include "support/async.h"
#include "support/jwt.h"
#include "support/secret_stores.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace std::chrono_literals;

namespace {

/// Libraries only the media stack brings: the player and its codecs, the
/// thumbnailer, the speech voices of the filter library, and the camera's
/// Qt Multimedia with the sound server's client and its audio codecs.
const QRegularExpression kMediaLibrary(QStringLiteral(R"((libmpv|libavcodec|libavformat|libavfilter|)"
                                                      R"(libffmpegthumbnailer|libflite|libQt6Multimedia|)"
                                                      R"(libpulse|libsndfile|libnestvale_camera)[^/]*\.so)"));

/// The media libraries among this process's mappings.
QStringList mappedMediaLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("<no /proc/self/maps>")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && kMediaLibrary.match(path).hasMatch() && !found.contains(path))
            found << path;
    }
    return found;
}

class MediaStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Router::instance().setAnimationsEnabled(false);
    }
    void TearDown() override
    {
        app.reset();
        ServiceRegistry::instance().clear();
        setMpvLibraryFile(mpv::kLibraryFile);
    }

    /// A personal account signed in by a previous run, in a database that
    /// start-up keeps as the app's.
    void leavePreviousSession()
    {
        AppDatabase::Options options;
        options.filePath = dir.filePath(QStringLiteral("nestvale_db.sqlite"));
        options.secretStore = std::make_shared<test::MemorySecretStore>();
        AppDatabase* db = ServiceRegistry::instance().putPermanent(std::make_unique<AppDatabase>(options));
        const QString token = test::jwt(QJsonObject{
            {"id_type", "USER"}, {"user_id", "7"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
        QList<AccountsCompanion> accounts;
        accounts << AccountsCompanion::insert(QStringLiteral("7"), QStringLiteral("陈大文"), QString(),
                                              QStringLiteral("personal"), QStringLiteral("个人账号"), token);
        test::awaitTask(db->replaceAllAccounts(accounts));
        test::awaitTask(db->setKv(QStringLiteral("current_account_id"), QStringLiteral("7")));
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
};

TEST_F(MediaStackTest, TheAppsBinaryLinksNoMediaLibrary)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(NESTVALE_APP_BINARY)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString needed = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Quick"))) << needed.toStdString();
    EXPECT_FALSE(kMediaLibrary.match(needed).hasMatch()) << needed.toStdString();
}

TEST_F(MediaStackTest, ASignedInIdleDashboardMapsNoneOfIt)
{
    leavePreviousSession();
    std::unique_ptr<MyApp>& root = app;
    auto launched = launchApp(ServiceRegistry::instance(), root);
    ASSERT_TRUE(test::waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 10s));
    test::awaitTask(std::move(launched));
    ASSERT_TRUE(AuthService::currentToken()) << "signed in";
    // Idle: whatever the dashboard starts on its first frames has started.
    test::spin(1s);
    EXPECT_EQ(mappedMediaLibraries(), QStringList());
}

TEST_F(MediaStackTest, TheFirstVideoLoadsItAndPlays)
{
    test::awaitTask(startUp(ServiceRegistry::instance()));
    ASSERT_EQ(loadedMpvApi(), nullptr);

    QTemporaryDir clipDir;
    const QString clip = clipDir.filePath(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25", "-c:v",
                  "mpeg4", clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
        << "ffmpeg (scripts/setup installs it)";

    MpvPlayer player(MpvPlayer::Output::Silent);
    bool ended = false;
    QObject::connect(&player, &MediaPlayer::endOfMediaChanged, [&](bool end) { ended = ended || end; });
    player.openPickedFile(clip, /*autoplay=*/true);
    ASSERT_TRUE(test::waitUntil([&] { return ended; }, 15s));
    EXPECT_NE(loadedMpvApi(), nullptr);
    EXPECT_TRUE(mappedMediaLibraries().join(' ').contains(QStringLiteral("libmpv")));
}

TEST_F(MediaStackTest, TheFirstScannerLoadsTheCameraModule)
{
    ASSERT_FALSE(mappedMediaLibraries().join(' ').contains(QStringLiteral("libnestvale_camera")));
    CameraScanner scanner; // the system's camera, if this machine has one
    EXPECT_TRUE(mappedMediaLibraries().join(' ').contains(QStringLiteral("libnestvale_camera")));
    EXPECT_TRUE(mappedMediaLibraries().join(' ').contains(QStringLiteral("libQt6Multimedia")));
    scanner.start();
    scanner.dispose();
    EXPECT_FALSE(scanner.running());
}

TEST_F(MediaStackTest, ALibmpvThatCannotBeLoadedStopsStartUpWithItsNotice)
{
    setMpvLibraryFile("libmpv-missing.so.9");
    testing::internal::CaptureStderr();
    auto launched = launchApp(ServiceRegistry::instance(), app);
    std::string thrown;
    try {
        test::awaitTask(std::move(launched));
    } catch (const std::exception& e) {
        thrown = e.what();
    }
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(thrown.rfind("libmpv could not be loaded: libmpv-missing.so.9", 0), 0u) << thrown;
    EXPECT_NE(console.find(thrown), std::string::npos) << console;
    // It stopped at its step: nothing after it was built, the splash stays.
    EXPECT_FALSE(ServiceRegistry::instance().isRegistered<AppDatabase>());
    test::spin(800ms);
    EXPECT_EQ(Router::instance().currentRoute(), "/splash");
}

} // namespace
