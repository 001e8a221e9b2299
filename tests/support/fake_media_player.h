#pragma once

#include "platform/player/media_player.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace nestvale::test {

/// A player that only writes down what it is asked ("open ADDRESS
/// autoplay=1", "pause", "release", ...); a test emits its reports.
class FakePlayer : public MediaPlayer
{
public:
    explicit FakePlayer(QStringList& calls) : _calls(calls) {}

    void open(const QString& address, bool autoplay) override
    {
        _calls << QStringLiteral("open %1 autoplay=%2").arg(address).arg(autoplay);
    }
    void openPickedFile(const QString& path, bool) override { _calls << "openPickedFile " + path; }
    void play() override { _calls << "play"; }
    void pause() override { _calls << "pause"; }
    void seek(std::chrono::milliseconds position) override
    {
        _calls << QStringLiteral("seek %1").arg(position.count());
    }
    void setVolume(int percent) override { _calls << QStringLiteral("volume %1").arg(percent); }
    void release() override { _calls << "release"; }
    bool isPlaying() const override { return false; }

private:
    QStringList& _calls;
};

/// A factory of fake players that records into `calls` and points `made`
/// at the latest one.
inline std::function<std::unique_ptr<MediaPlayer>()> fakePlayers(QStringList& calls, FakePlayer*& made)
{
    return [&calls, &made] {
        auto fake = std::make_unique<FakePlayer>(calls);
        made = fake.get();
        return std::unique_ptr<MediaPlayer>(std::move(fake));
    };
}

} // namespace nestvale::test
