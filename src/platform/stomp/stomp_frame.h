#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <optional>
#include <stdexcept>

namespace nestvale {

using StompHeaders = QList<QPair<QByteArray, QByteArray>>;

/// One STOMP 1.2 frame: a command, headers in the order they came (names and
/// values as plain UTF-8, escapes already undone) and a body of raw bytes.
struct StompFrame
{
    QByteArray command;
    StompHeaders headers;
    QByteArray body;

    /// The value of the first header of that name (a repeated header counts
    /// only the first time); none when there is no such header.
    std::optional<QByteArray> header(QByteArrayView name) const;
    /// The header's value, or an empty one.
    QByteArray headerOr(QByteArrayView name, QByteArray fallback = {}) const;

    /// The frame on the wire: command, headers (escaped, except in CONNECT and
    /// CONNECTED, which STOMP 1.2 sends as they stand), a "content-length"
    /// header for a frame with a body (any given one is replaced), a blank
    /// line, the body and the closing NUL. Throws std::invalid_argument for a
    /// command that is not upper-case letters, and for a CONNECT or CONNECTED
    /// header whose name or value could not travel unescaped (a line break,
    /// or a colon in the name): it would smuggle headers of its own.
    QByteArray encode() const;

    /// Whether the headers of frames with this command are escaped.
    static bool escapesHeaders(QByteArrayView command);
};

/// "\\" → "\\\\", LF → "\\n", CR → "\\r", ":" → "\\c".
QByteArray escapeStompHeader(QByteArrayView text);

} // namespace nestvale
