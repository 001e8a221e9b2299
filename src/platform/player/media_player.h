#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace nestvale {

/// One video playback. Reports arrive as signals on the owner's thread;
/// controllers are tested against a fake of it.
class MediaPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page's controller owns its player")

public:
    using QObject::QObject;

    /// Opens an address the server gave. Anything but http or https is
    /// refused with `failed` and never opened.
    virtual void open(const QString& address, bool autoplay) = 0;
    /// Opens a file the user picked on this machine.
    virtual void openPickedFile(const QString& localPath, bool autoplay) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(std::chrono::milliseconds position) = 0;
    /// The loudness, from 0 (silent) to 100 (as recorded); values outside are clamped.
    virtual void setVolume(int percent) = 0;
    /// Stops playback for good and frees what it holds; later calls do nothing.
    virtual void release() = 0;
    virtual bool isPlaying() const = 0;

    void toggle()
    {
        if (isPlaying())
            pause();
        else
            play();
    }

signals:
    void playingChanged(bool playing);
    void durationChanged(std::chrono::milliseconds duration);
    void positionChanged(std::chrono::milliseconds position);
    /// True once the end of the media is reached; false when playback leaves it.
    void endOfMediaChanged(bool ended);
    void bufferingChanged(bool buffering);
    /// The picture's size; empty while it is not known.
    void videoSizeChanged(QSize size);
    /// The media could not be opened or played (or the address was refused).
    void failed(const QString& message);
};

} // namespace nestvale
