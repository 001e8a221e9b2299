// The mpv player with a generated clip, the options every core gets, the
// addresses it refuses to open, and a player made before libmpv is loaded.
#include "platform/player/mpv_handle.h"
#include "platform/player/mpv_player.h"
#include "platform/player/mpv_runtime.h"

#include "support/async.h"
#include "video_clip.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace nestvale {
namespace {

/// The library loaded before each test, as it is once a run has shown a video.
class MpvPlayerTest : public test::VideoClip
{
protected:
    void SetUp() override
    {
        // The clip fixture is set up first. If loading libmpv throws, the fatal failure here makes
        // GoogleTest skip the test body, so the tests can count on a player having its handle
        // right after construction.
        test::VideoClip::SetUp();
        ASSERT_NO_THROW(mpvApi());
    }
};

// Reads an option back through the property of the same name. libmpv returns a null pointer when
// there is no value, which becomes "<unset>" and so stays distinct from an empty string. The
// returned string belongs to the caller, so it is copied into a QString before being freed.
QString option(mpv_handle* handle, const char* name)
{
    char* value = mpvApi().get_property_string(handle, name);
    const QString text = value ? QString::fromUtf8(value) : QStringLiteral("<unset>");
    mpvApi().free(value);
    return text;
}

TEST(MpvHandleTest, EveryCoreIsHardenedAndOnlyAPickedFileMayOpenFiles)
{
    for (MpvUse use : {MpvUse::ServerMedia, MpvUse::PickedFile}) {
        // The handle owns the core for one pass of the loop, and h only borrows it.
        const MpvHandle handle = createMpvHandle(use, "null", false);
        mpv_handle* h = handle.get();
        EXPECT_EQ(option(h, "ytdl"), "no");
        EXPECT_EQ(option(h, "load-scripts"), "no");
        EXPECT_EQ(option(h, "config"), "no");
        EXPECT_EQ(option(h, "osc"), "no");
        EXPECT_EQ(option(h, "input-default-bindings"), "no");
        // The whole string is compared, so an additional protocol fails the test just as a missing
        // one does.
        EXPECT_EQ(option(h, "demuxer-lavf-o"), use == MpvUse::PickedFile
                                                   ? "protocol_whitelist=file,http,https,tls,tcp"
                                                   : "protocol_whitelist=http,https,tls,tcp");
    }
}

TEST(MpvHandleTest, TheLoadedClientApiMustBeTheBuildsMajorAndNoOlderMinor)
{
    // With 2.1 built in, 2.5 serves because a later minor keeps the same major, while 2.0 is too
    // old. Version 3.0 packs to 196608, more than the 131073 of 2.1, so a plain "at least"
    // comparison would wrongly accept it; the major has to be compared on its own.
    constexpr unsigned long built = mpv::version(2, 1);
    const std::pair<unsigned long, bool> cases[] = {
        {mpv::version(2, 1), true},
        {mpv::version(2, 5), true},
        {mpv::version(2, 0), false},
        {mpv::version(1, 109), false},
        {mpv::version(3, 0), false},
    };
    for (const auto& [loaded, serves] : cases) {
        SCOPED_TRACE(loaded);
        EXPECT_EQ(mpv::clientApiServes(loaded, built), serves);
    }
    // The library this test runs with serves what the app declares.
    EXPECT_TRUE(mpv::clientApiServes(mpvApi().client_api_version()));
}

TEST(MpvHandleTest, OnlyHttpAndHttpsAddressesOfAServerAreAccepted)
{
    // An accepted address comes back normalised: the scheme in lower case and the space as %20. A
    // refusal is nullopt rather than an empty string. The address without a host shows that the
    // right scheme alone is not enough.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"https://media.example/a b.mp4", QStringLiteral("https://media.example/a%20b.mp4")},
        {"HTTP://media.example/v.m3u8", QStringLiteral("http://media.example/v.m3u8")},
        {"file:///etc/passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"ftp://media.example/v.mp4", std::nullopt},
        {"av://lavfi:testsrc", std::nullopt},
        {"ytdl://media.example/v", std::nullopt},
        {"https:///no-host.mp4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, accepted] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(acceptServerMediaAddress(QString::fromUtf8(address)), accepted);
    }
}

TEST_F(MpvPlayerTest, AFileAddressFromTheServerIsRefusedAndNeverOpened)
{
    MpvPlayer player(MpvPlayer::Output::Silent);
    QSignalSpy failed(&player, &MediaPlayer::failed);
    QSignalSpy duration(&player, &MediaPlayer::durationChanged);
    // The clip exists and is playable, so if the address got through, the file would really open
    // and the checks below would notice.
    player.open(QUrl::fromLocalFile(clipPath()).toString(), true);
    // The spy's wait counts only signals that arrive while it runs, so the failure has to be
    // reported from the event loop, after open() has returned.
    ASSERT_TRUE(failed.wait(2000));
    // Gives a file opened by mistake time to show up before the path is read.
    test::spin(500ms);
    EXPECT_EQ(option(player.handle().get(), "path"), "<unset>");
    // Reports of a zero duration are allowed; a longer one would mean that the clip had been read.
    for (const QList<QVariant>& report : duration)
        EXPECT_EQ(report[0].value<std::chrono::milliseconds>(), 0ms);
}

TEST_F(MpvPlayerTest, FilesAreWhitelistedOnlyWhileAPickedFileIsOpen)
{
    MpvPlayer player(MpvPlayer::Output::Silent);
    player.openPickedFile(clipPath(), false);
    EXPECT_EQ(option(player.handle().get(), "demuxer-lavf-o"), "protocol_whitelist=file,http,https,tls,tcp");
    // The picked file comes first so that this step proves the permission for files is taken away
    // again on the same core. Only the option is read, so it does not matter whether the address
    // answers.
    player.open(QStringLiteral("http://127.0.0.1:9/none.mp4"), false);
    EXPECT_EQ(option(player.handle().get(), "demuxer-lavf-o"), "protocol_whitelist=http,https,tls,tcp");
}

TEST_F(MpvPlayerTest, APickedClipPlaysToItsEnd)
{
    // These are declared before the player and so outlive it, which the lambdas need because they
    // capture them by reference.
    std::chrono::milliseconds duration{0};
    QList<std::chrono::milliseconds> positions;
    QStringList reports;
    MpvPlayer player(MpvPlayer::Output::Silent);
    QObject::connect(&player, &MediaPlayer::durationChanged, [&](auto d) { duration = d; });
    QObject::connect(&player, &MediaPlayer::positionChanged, [&](auto p) { positions << p; });
    QObject::connect(&player, &MediaPlayer::playingChanged,
                     [&](bool on) { reports << (on ? "playing" : "not playing"); });
    QObject::connect(&player, &MediaPlayer::bufferingChanged,
                     [&](bool on) { reports << (on ? "buffering" : "not buffering"); });
    QObject::connect(&player, &MediaPlayer::endOfMediaChanged, [&](bool on) {
        // Only the end being reached is recorded; a report that the flag was cleared would
        // otherwise upset the exact list compared below.
        if (on) reports << "end";
    });
    QObject::connect(&player, &MediaPlayer::failed, [&](const QString& m) { reports << "failed: " + m; });

    player.openPickedFile(clipPath(), true);
    ASSERT_TRUE(test::waitUntil([&] { return reports.contains("end"); }, 15s))
        << reports.join(", ").toStdString();
    EXPECT_NEAR(double(duration.count()), 3000.0, 100.0);
    ASSERT_GE(positions.size(), 3);
    // Equal neighbours count as sorted, so a repeated position is fine but a step backwards is
    // not.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.last(), 2500ms);
    // The exact list also rules out a second round of buffering or a failure, and requires
    // playback to be reported as stopped before the end is.
    EXPECT_EQ(reports, (QStringList{"playing", "not buffering", "not playing", "end"}));

    // Playing again after the end starts over.
    reports.clear();
    // Cleared so that the first position seen below belongs to the new run; resuming at the end
    // would give one near 3000 ms.
    positions.clear();
    player.toggle();
    ASSERT_TRUE(test::waitUntil([&] { return reports.contains("playing"); }, 5s));
    ASSERT_TRUE(test::waitUntil([&] { return !positions.isEmpty(); }, 5s));
    EXPECT_LT(positions.first(), 1000ms);
}

TEST_F(MpvPlayerTest, VolumeIsClampedToWhatTheRecordingHolds)
{
    MpvPlayer player(MpvPlayer::Output::Silent);
    // The expected texts have six decimals because libmpv gives the volume back as a
    // floating-point number. Above 100 it would amplify the sound, so 130 becomes 100, and -5
    // becomes 0.
    for (const auto& [asked, set] : {std::pair{40, "40.000000"}, {130, "100.000000"}, {-5, "0.000000"}}) {
        player.setVolume(asked);
        EXPECT_EQ(option(player.handle().get(), "volume"), set) << asked;
    }
}

TEST_F(MpvPlayerTest, ReleaseStopsForGood)
{
    MpvPlayer player(MpvPlayer::Output::Silent);
    QSignalSpy playing(&player, &MediaPlayer::playingChanged);
    player.openPickedFile(clipPath(), true);
    // Waits for real playback so that the release hits a running core rather than one still
    // opening the clip.
    ASSERT_TRUE(test::waitUntil([&] { return player.isPlaying(); }, 5s));
    player.release();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.handle());
    // With the handle gone, these calls must neither crash nor bring a core back.
    player.play();
    player.seek(1s);
    test::spin(300ms);
    EXPECT_FALSE(player.isPlaying());
}

/// Each test forgets the loaded library first, so that its player is made
/// before libmpv is there, as the first video of a run is.
class MpvPlayerBeforeTheLibraryTest : public test::VideoClip
{
protected:
    // The library name is shared by the whole process, so a missing one set by a test here would
    // otherwise carry over to later tests.
    void TearDown() override { setMpvLibraryFile(mpv::kLibraryFile); }
};

TEST_F(MpvPlayerBeforeTheLibraryTest, WhatWasAskedBeforeTheCoreStartedIsDoneOnceItHas)
{
    // Setting the name drops the loaded library even when the name is unchanged, so the player
    // below has to wait for the load.
    setMpvLibraryFile(mpv::kLibraryFile);
    MpvPlayer player(MpvPlayer::Output::Silent);
    EXPECT_FALSE(player.handle()) << "loading on a worker thread";
    QSignalSpy started(&player, &MpvPlayer::handleStarted);
    QSignalSpy failed(&player, &MediaPlayer::failed);
    // None of these has a core to act on yet, so the player must remember them. The clip is opened
    // without autoplay and played by a separate call, which shows that the later wish is kept too.
    player.setVolume(130);
    player.openPickedFile(clipPath(), /*autoplay=*/false);
    player.play();

    ASSERT_TRUE(test::waitUntil([&] { return player.isPlaying(); }, 10s));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(option(player.handle().get(), "volume"), "100.000000");
    EXPECT_EQ(option(player.handle().get(), "demuxer-lavf-o"), "protocol_whitelist=file,http,https,tls,tcp");
}

TEST_F(MpvPlayerBeforeTheLibraryTest, APlayerReleasedBeforeTheCoreStartedNeverStartsOne)
{
    setMpvLibraryFile(mpv::kLibraryFile);
    MpvPlayer player(MpvPlayer::Output::Silent);
    QSignalSpy started(&player, &MpvPlayer::handleStarted);
    player.openPickedFile(clipPath(), true);
    player.release();
    // Waiting for the library itself makes sure the player's chance to start a core has come; the
    // short spin then delivers anything still queued for it.
    ASSERT_TRUE(test::waitUntil([] { return loadedMpvApi() != nullptr; }, 10s));
    test::spin(200ms);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(player.handle());
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(MpvPlayerBeforeTheLibraryTest, ALibraryThatCannotBeLoadedEndsInFailedWithTheReason)
{
    setMpvLibraryFile("libmpv-missing.so.9");
    MpvPlayer player(MpvPlayer::Output::Silent);
    QSignalSpy failed(&player, &MediaPlayer::failed);
    player.openPickedFile(clipPath(), true);
    ASSERT_TRUE(failed.wait(5000));
    // Only the beginning is compared, because the rest of the message can vary with the system's
    // loader.
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith("libmpv could not be loaded: libmpv-missing.so.9"))
        << failed.at(0).at(0).toString().toStdString();
    EXPECT_FALSE(player.handle());
    player.play();
    player.seek(1s);
    player.setVolume(50);
    EXPECT_FALSE(player.isPlaying());
    // Every later player hears the same at once.
    MpvPlayer next(MpvPlayer::Output::Silent);
    // The spy is attached after the constructor has run, so the failure must be delivered later
    // through the event loop or it would be missed.
    QSignalSpy nextFailed(&next, &MediaPlayer::failed);
    EXPECT_TRUE(nextFailed.wait(1000));
}

} // namespace
} // namespace nestvale
