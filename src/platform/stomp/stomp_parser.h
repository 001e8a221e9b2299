#pragma once

#include "stomp_frame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <stdexcept>

namespace nestvale {

/// Input that is not STOMP 1.2. The connection cannot go on after it.
class StompParseError : public std::runtime_error
{
public:
    explicit StompParseError(const QString& reason);
};

/// Reads STOMP 1.2 frames from a byte stream in whatever pieces it arrives:
/// several frames in one piece, one frame over several, a NUL inside a body
/// that has a "content-length", lines ending in LF or CR LF, and the end of
/// lines between frames that heart-beats are.
///
/// Header escapes are undone (except in CONNECT and CONNECTED). An unknown
/// escape, a header line without a colon, a content-length that is not a
/// number, a body not followed by NUL, or a frame past the limits breaks
/// the stream: feed() reports the error with the frames completed before it,
/// and every later feed() reports it again.
class StompParser
{
public:
    struct Limits
    {
        /// Command and header lines together, per frame.
        qsizetype maxHeaderBytes = 64 * 1024;
        qsizetype maxHeaders = 256;
        qsizetype maxBodyBytes = 4 * 1024 * 1024;
    };

    StompParser() : StompParser(Limits{}) {}
    explicit StompParser(Limits limits);

    struct Result
    {
        /// The frames this piece completed, in order.
        QList<StompFrame> frames;
        /// Why the stream broke; empty while it is sound.
        QString error;
    };

    /// Takes the next piece of the stream.
    Result feed(QByteArrayView data);
    bool isBroken() const { return _state == State::Broken; }

    /// End-of-line heart-beats seen so far.
    qint64 heartBeats() const { return _heartBeats; }
    /// Bytes of a frame that has begun but not ended.
    bool isInsideFrame() const { return _state != State::BetweenFrames && _state != State::CarriageReturn; }

private:
    enum class State
    {
        BetweenFrames,
        CarriageReturn,
        Command,
        Headers,
        FixedBody,
        Body,
        ClosingNul,
        Broken
    };

    void run(QByteArrayView data, QList<StompFrame>& out);
    [[noreturn]] void fail(const QString& reason);
    void lineDone();
    void startBody();
    void frameDone(QList<StompFrame>& out);
    QByteArray unescape(QByteArrayView text);

    Limits _limits;
    State _state = State::BetweenFrames;
    QByteArray _line;
    qsizetype _headerBytes = 0;
    qsizetype _bodyLeft = 0;
    StompFrame _frame;
    qint64 _heartBeats = 0;
    QString _error;
};

} // namespace nestvale
