/*
 * Rebuilds frames from a byte stream with a state machine whose state, partial line and partial
 * frame outlive each feed(), so a piece may end anywhere. feed() hands the piece to run(), which
 * collects command and header lines for lineDone(); the blank line leads through startBody() to
 * one of two ways of reading the body, and frameDone() delivers the frame and starts over.
 * Malformed input goes to fail(), whose exception feed() catches and turns into a lasting error
 * text.
 */
#include "stomp_parser.h"

#include <cstring>

namespace nestvale {

StompParseError::StompParseError(const QString& reason)
    : std::runtime_error(("STOMP frame error: " + reason).toStdString())
{
}

StompParser::StompParser(Limits limits) : _limits(limits) {}

// The state is set before the throw, so that later calls of feed() skip run() and return the
// stored error. The partial line and frame are dropped.
void StompParser::fail(const QString& reason)
{
    _state = State::Broken;
    _line.clear();
    _frame = {};
    throw StompParseError(reason);
}

// One pass from left to right, so an escaped backslash is used up before the letter after it is
// looked at: the three characters \\n become a backslash and an n, not a line feed.
QByteArray StompParser::unescape(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) fail(QStringLiteral("a header ends in a lone backslash"));
        switch (text[i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 'c':
            out += ':';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            fail(QStringLiteral("unknown header escape \\%1").arg(QLatin1Char(text[i])));
        }
    }
    return out;
}

void StompParser::lineDone()
{
    // Only one carriage return goes, the one that belongs to a CR LF ending.
    if (_line.endsWith('\r')) _line.chop(1);
    if (_state == State::Command) {
        if (_line.isEmpty()) fail(QStringLiteral("empty command"));
        for (char c : std::as_const(_line))
            if (c < 'A' || c > 'Z') fail(QStringLiteral("the command is not upper-case letters"));
        _frame.command = _line;
        _state = State::Headers;
    } else if (_line.isEmpty()) {
        startBody();
    } else {
        if (_frame.headers.size() >= _limits.maxHeaders) fail(QStringLiteral("too many headers"));
        const qsizetype colon = _line.indexOf(':');
        if (colon < 0) fail(QStringLiteral("a header line without a colon"));
        // Split at the first colon: "a:b:c" gives the name "a" and the value "b:c". Both are views
        // into _line, so the line may be cleared only after they have been copied into the frame.
        const QByteArrayView name = QByteArrayView(_line).first(colon);
        const QByteArrayView value = QByteArrayView(_line).sliced(colon + 1);
        if (StompFrame::escapesHeaders(_frame.command))
            _frame.headers.append({unescape(name), unescape(value)});
        else
            _frame.headers.append({name.toByteArray(), value.toByteArray()});
    }
    _line.clear();
}

void StompParser::startBody()
{
    const std::optional<QByteArray> length = _frame.header("content-length");
    if (!length) {
        _state = State::Body;
        return;
    }
    // Digits only: no sign, no blanks, no hex.
    if (length->isEmpty() || length->size() > 18) fail(QStringLiteral("content-length is not a byte count"));
    for (char c : *length)
        if (c < '0' || c > '9') fail(QStringLiteral("content-length is not a byte count"));
    // At most 18 digits are left here, so the value stays below 10^18 and fits in 64 bits.
    _bodyLeft = length->toLongLong();
    if (_bodyLeft > _limits.maxBodyBytes) fail(QStringLiteral("the body is larger than allowed"));
    // Reserved only after the limit check, so a claimed length beyond the limit allocates nothing.
    _frame.body.reserve(_bodyLeft);
    _state = _bodyLeft > 0 ? State::FixedBody : State::ClosingNul;
}

void StompParser::frameDone(QList<StompFrame>& out)
{
    out.append(std::move(_frame));
    _frame = {};
    _headerBytes = 0;
    _state = State::BetweenFrames;
}

StompParser::Result StompParser::feed(QByteArrayView data)
{
    Result result;
    if (_state != State::Broken) {
        try {
            // Frames go straight into the result, so those finished before a throw are still
            // returned.
            run(data, result.frames);
        } catch (const StompParseError& e) {
            _error = QString::fromUtf8(e.what());
        }
    }
    result.error = _error;
    return result;
}

void StompParser::run(QByteArrayView data, QList<StompFrame>& out)
{
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n) {
        switch (_state) {
        case State::BetweenFrames: {
            const char c = data[i];
            if (c == '\n') {
                ++_heartBeats;
                ++i;
            } else if (c == '\r') {
                _state = State::CarriageReturn;
                ++i;
            } else {
                // The byte is not consumed; the next round reads it again as the first of the
                // command.
                _state = State::Command;
            }
            break;
        }
        case State::CarriageReturn:
            if (data[i] != '\n') fail(QStringLiteral("a carriage return between frames without a line feed"));
            ++_heartBeats;
            ++i;
            _state = State::BetweenFrames;
            break;
        case State::Command:
        case State::Headers: {
            const char* start = data.data() + i;
            const void* found = std::memchr(start, '\n', size_t(n - i));
            const qsizetype take = found ? static_cast<const char*>(found) - start : n - i;
            // Counted before the bytes are stored and across pieces, so a line that never ends is
            // stopped at the limit too. The line feed counts as well: "SEND" and its line feed
            // make 5.
            _headerBytes += take + (found ? 1 : 0);
            if (_headerBytes > _limits.maxHeaderBytes)
                fail(QStringLiteral("the headers are longer than allowed"));
            const QByteArrayView piece(start, take);
            if (piece.contains('\0')) fail(QStringLiteral("a NUL inside the command or headers"));
            _line.append(piece);
            i += take;
            if (found) {
                ++i;
                lineDone();
            }
            break;
        }
        case State::FixedBody: {
            // With 10 bytes left and 4 in this piece, 4 are taken and 6 wait for the next feed().
            const qsizetype take = std::min(_bodyLeft, n - i);
            _frame.body.append(data.data() + i, take);
            _bodyLeft -= take;
            i += take;
            if (_bodyLeft == 0) _state = State::ClosingNul;
            break;
        }
        case State::ClosingNul:
            if (data[i] != '\0') fail(QStringLiteral("the body is longer than its content-length"));
            ++i;
            frameDone(out);
            break;
        case State::Body: {
            const char* start = data.data() + i;
            const void* found = std::memchr(start, '\0', size_t(n - i));
            const qsizetype take = found ? static_cast<const char*>(found) - start : n - i;
            if (_frame.body.size() + take > _limits.maxBodyBytes)
                fail(QStringLiteral("the body is larger than allowed"));
            _frame.body.append(start, take);
            i += take;
            if (found) {
                ++i;
                frameDone(out);
            }
            break;
        }
        case State::Broken:
            return;
        }
    }
}

} // namespace nestvale
