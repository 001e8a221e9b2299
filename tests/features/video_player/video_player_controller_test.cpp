// The player page's controller against a fake player: the readiness rule,
// the time text and the slider, and what opening and closing ask of the player.
#include "features/video_player/video_player_controller.h"

#include "support/fake_media_player.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// Tests the controller from both ends: the fake player writes each request into `calls`, and the
// tests emit its signals as the player's reports. open() builds a controller and starts it with
// registryInit(), which sends the open request; from then on `player` points to the fake in use.
// Because opening is recorded too, tests that compare later requests clear `calls` first.
class VideoPlayerControllerTest : public ::testing::Test
{
protected:
    void open(const QVariant& argument = QStringLiteral("https://media.example/v.mp4"))
    {
        controller = std::make_unique<VideoPlayerController>(fakePlayers(calls, player), argument);
        controller->registryInit();
    }

    // Members are destroyed in reverse order, so the controller goes before the log and the
    // pointer that were handed to its player factory. Keep it declared last.
    QStringList calls;
    FakePlayer* player = nullptr;
    std::unique_ptr<VideoPlayerController> controller;
};

TEST_F(VideoPlayerControllerTest, OpensTheAddressAtOnceAndReleasesThePlayerOnClose)
{
    open();
    EXPECT_EQ(calls, QStringList{"open https://media.example/v.mp4 autoplay=1"});
    controller->registryDispose();
    EXPECT_EQ(calls.last(), "release");
    // No report reaches the closed page.
    emit player->durationChanged(75s);
    emit player->bufferingChanged(false);
    // Zero and not ready are the values from before any report, and exactly what the two signals
    // above would have changed.
    EXPECT_EQ(controller->duration(), 0ms);
    EXPECT_FALSE(controller->isReady());
}

TEST_F(VideoPlayerControllerTest, AnArgumentThatIsNoTextOpensNothingPlayable)
{
    open(QVariant(42));
    // The gap between the two spaces is the empty address: the number 42 is not turned into the
    // text "42".
    EXPECT_EQ(calls, QStringList{"open  autoplay=1"});
}

TEST_F(VideoPlayerControllerTest, ReadyAtTheFirstReportOfNoBufferingAndForGood)
{
    open();
    emit player->bufferingChanged(true);
    EXPECT_FALSE(controller->isReady());
    emit player->bufferingChanged(false);
    EXPECT_TRUE(controller->isReady());
    emit player->bufferingChanged(true);
    EXPECT_TRUE(controller->isReady());
}

TEST_F(VideoPlayerControllerTest, TimeTextAndSliderFollowTheReports)
{
    struct Case
    {
        const char* name;
        std::optional<std::chrono::milliseconds> duration;
        std::optional<std::chrono::milliseconds> position;
        bool ended;
        const char* text;
        int maximum;
        int value;
    };
    // The slider's maximum is at least 1, even with no duration or a zero one. Times are cut to
    // whole seconds, so 15'900 ms reads 00:15. A position of 80 s in a 75 s video shows as 01:20,
    // but the slider stops at 75. At the end of the video the duration replaces the last position,
    // so 74'200 ms becomes 01:15.
    const Case cases[] = {
        {"before any report", {}, {}, false, "00:00 / 00:00", 1, 0},
        {"a duration of zero", 0ms, 0ms, false, "00:00 / 00:00", 1, 0},
        {"minutes and seconds", 75s, 15'900ms, false, "00:15 / 01:15", 75, 15},
        {"position beyond the duration", 75s, 80s, false, "01:20 / 01:15", 75, 75},
        {"the end of the video", 75s, 74'200ms, true, "01:15 / 01:15", 75, 75},
        {"hours", 90min, 60min, false, "01:00:00 / 01:30:00", 5400, 3600},
        {"hours, minutes and seconds", 3725s, 3725s, false, "01:02:05 / 01:02:05", 3725, 3725},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        open();
        emit player->playingChanged(true);
        if (c.duration) emit player->durationChanged(*c.duration);
        if (c.position) emit player->positionChanged(*c.position);
        if (c.ended) emit player->endOfMediaChanged(true);
        EXPECT_EQ(controller->timeText(), c.text);
        EXPECT_EQ(controller->sliderMaximum(), c.maximum);
        EXPECT_EQ(controller->sliderValue(), c.value);
    }
}

TEST_F(VideoPlayerControllerTest, ToggleAsksByTheLatestPlayingReport)
{
    open();
    calls.clear();
    // With no report yet, the player counts as paused and is asked to play. Each later request
    // follows the last report, not the last request.
    controller->togglePlayPause();
    emit player->playingChanged(true);
    EXPECT_TRUE(controller->isPlaying());
    controller->togglePlayPause();
    emit player->playingChanged(false);
    controller->togglePlayPause();
    EXPECT_EQ(calls, (QStringList{"play", "pause", "play"}));
}

TEST_F(VideoPlayerControllerTest, DraggingSeeksAtEveryChangeToWholeSeconds)
{
    open();
    calls.clear();
    // Fractions are dropped, not rounded: 12.7 gives 12000. The repeated second is sent again, and
    // 0.4 seeks to the start.
    for (double value : {12.0, 12.7, 13.2, 0.4})
        controller->seekToSliderValue(value);
    EXPECT_EQ(calls, (QStringList{"seek 12000", "seek 12000", "seek 13000", "seek 0"}));
}

TEST_F(VideoPlayerControllerTest, MuteSilencesAndKeepsTheVolumeForLater)
{
    open();
    calls.clear();
    // Already at the top: nothing to ask.
    controller->setVolume(140);
    controller->setVolume(40);
    controller->toggleMute();
    EXPECT_TRUE(controller->muted());
    EXPECT_EQ(controller->volume(), 40);
    controller->toggleMute();
    controller->toggleMute();
    // Moving the slider while muted ends the mute.
    controller->setVolume(60);
    EXPECT_FALSE(controller->muted());
    EXPECT_EQ(calls, (QStringList{"volume 40", "volume 0", "volume 40", "volume 0", "volume 60"}));
}

} // namespace
