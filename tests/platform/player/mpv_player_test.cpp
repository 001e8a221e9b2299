// The mpv player with a generated clip, the options every core gets, and
// the addresses it refuses to open.
#include "platform/player/mpv_handle.h"
#include "platform/player/mpv_player.h"

#include "support/async.h"
#include "video_clip.h"

#include <QSignalSpy>

#include <mpv/client.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace nestvale {
namespace {

using MpvPlayerTest = test::VideoClip;

QString option(mpv_handle* handle, const char* name)
{
    char* value = mpv_get_property_string(handle, name);
    const QString text = value ? QString::fromUtf8(value) : QStringLiteral("<unset>");
    mpv_free(value);
    return text;
}

TEST(MpvHandleTest, EveryCoreIsHardenedAndOnlyAPickedFileMayOpenFiles)
{
    for (MpvUse use : {MpvUse::ServerMedia, MpvUse::PickedFile}) {
        const MpvHandle handle = createMpvHandle(use, "null", false);
        mpv_handle* h = handle.get();
        EXPECT_EQ(option(h, "ytdl"), "no");
        EXPECT_EQ(option(h, "load-scripts"), "no");
        EXPECT_EQ(option(h, "config"), "no");
        EXPECT_EQ(option(h, "osc"), "no");
        EXPECT_EQ(option(h, "input-default-bindings"), "no");
        EXPECT_EQ(option(h, "demuxer-lavf-o"), use == MpvUse::PickedFile
                                                   ? "protocol_whitelist=file,http,https,tls,tcp"
                                                   : "protocol_whitelist=http,https,tls,tcp");
    }
}

TEST(MpvHandleTest, TheLoadedClientApiMustBeTheBuildsMajorAndNoOlderMinor)
{
    constexpr unsigned long built = MPV_MAKE_VERSION(2, 1);
    const std::pair<unsigned long, bool> cases[] = {
        {MPV_MAKE_VERSION(2, 1), true},
        {MPV_MAKE_VERSION(2, 5), true},
        {MPV_MAKE_VERSION(2, 0), false},
        {MPV_MAKE_VERSION(1, 109), false},
        {MPV_MAKE_VERSION(3, 0), false},
    };
    for (const auto& [loaded, serves] : cases) {
        SCOPED_TRACE(loaded);
        EXPECT_EQ(mpvClientApiServes(loaded, built), serves);
    }
    // The library this test runs with is the one the app is built against.
    EXPECT_NO_THROW(checkMpvClientApi());
}

TEST(MpvHandleTest, OnlyHttpAndHttpsAddressesOfAServerAreAccepted)
{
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
    player.open(QUrl::fromLocalFile(clipPath()).toString(), true);
    ASSERT_TRUE(failed.wait(2000));
    test::spin(500ms);
    EXPECT_EQ(option(player.handle().get(), "path"), "<unset>");
    for (const QList<QVariant>& report : duration)
        EXPECT_EQ(report[0].value<std::chrono::milliseconds>(), 0ms);
}

TEST_F(MpvPlayerTest, FilesAreWhitelistedOnlyWhileAPickedFileIsOpen)
{
    MpvPlayer player(MpvPlayer::Output::Silent);
    player.openPickedFile(clipPath(), false);
    EXPECT_EQ(option(player.handle().get(), "demuxer-lavf-o"), "protocol_whitelist=file,http,https,tls,tcp");
    player.open(QStringLiteral("http://127.0.0.1:9/none.mp4"), false);
    EXPECT_EQ(option(player.handle().get(), "demuxer-lavf-o"), "protocol_whitelist=http,https,tls,tcp");
}

TEST_F(MpvPlayerTest, APickedClipPlaysToItsEnd)
{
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
        if (on) reports << "end";
    });
    QObject::connect(&player, &MediaPlayer::failed, [&](const QString& m) { reports << "failed: " + m; });

    player.openPickedFile(clipPath(), true);
    ASSERT_TRUE(test::waitUntil([&] { return reports.contains("end"); }, 15s))
        << reports.join(", ").toStdString();
    EXPECT_NEAR(double(duration.count()), 3000.0, 100.0);
    ASSERT_GE(positions.size(), 3);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.last(), 2500ms);
    EXPECT_EQ(reports, (QStringList{"playing", "not buffering", "not playing", "end"}));

    // Playing again after the end starts over.
    reports.clear();
    positions.clear();
    player.toggle();
    ASSERT_TRUE(test::waitUntil([&] { return reports.contains("playing"); }, 5s));
    ASSERT_TRUE(test::waitUntil([&] { return !positions.isEmpty(); }, 5s));
    EXPECT_LT(positions.first(), 1000ms);
}

TEST_F(MpvPlayerTest, VolumeIsClampedToWhatTheRecordingHolds)
{
    MpvPlayer player(MpvPlayer::Output::Silent);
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
    ASSERT_TRUE(test::waitUntil([&] { return player.isPlaying(); }, 5s));
    player.release();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.handle());
    player.play();
    player.seek(1s);
    test::spin(300ms);
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
} // namespace nestvale
