/*
 * Turns a StompFrame into its bytes on the wire and looks up its headers by name. encode() checks
 * the command, then writes each header either escaped or, for the two commands that
 * escapesHeaders() exempts, as it stands once checkUnescaped() has passed it. StompParser asks the
 * same escapesHeaders() when reading, so both directions agree on which frames carry escapes.
 */
#include "stomp_frame.h"

namespace nestvale {

namespace {

bool isCommand(QByteArrayView command)
{
    if (command.isEmpty()) return false;
    for (char c : command)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

void checkUnescaped(QByteArrayView name, QByteArrayView value)
{
    auto breaksLine = [](QByteArrayView s) {
        return s.contains('\n') || s.contains('\r') || s.contains('\0');
    };
    if (breaksLine(name) || breaksLine(value) || name.contains(':'))
        throw std::invalid_argument("a CONNECT header holds a line break or a colon in its name");
}

} // namespace

std::optional<QByteArray> StompFrame::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return std::nullopt;
}

// The fallback stands in only for a missing header; one that is present with an empty value yields
// that empty value.
QByteArray StompFrame::headerOr(QByteArrayView name, QByteArray fallback) const
{
    return header(name).value_or(std::move(fallback));
}

bool StompFrame::escapesHeaders(QByteArrayView command)
{
    return command != "CONNECT" && command != "CONNECTED";
}

QByteArray escapeStompHeader(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case ':':
            out += "\\c";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray StompFrame::encode() const
{
    if (!isCommand(command)) throw std::invalid_argument("a STOMP command is upper-case letters");
    const bool escape = escapesHeaders(command);
    QByteArray out;
    out.reserve(command.size() + body.size() + 64);
    out += command;
    out += '\n';
    for (const auto& [name, value] : headers) {
        // A length given by the caller is dropped even when the body is empty, so it cannot
        // disagree with the bytes that follow.
        if (name == "content-length") continue;
        if (escape) {
            out += escapeStompHeader(name);
            out += ':';
            out += escapeStompHeader(value);
        } else {
            checkUnescaped(name, value);
            out += name;
            out += ':';
            out += value;
        }
        out += '\n';
    }
    if (!body.isEmpty()) {
        // Counted in bytes, so the body may hold NULs: the reader takes that many bytes instead of
        // stopping at the first NUL.
        out += "content-length:";
        out += QByteArray::number(body.size());
        out += '\n';
    }
    out += '\n';
    out += body;
    out += '\0';
    return out;
}

} // namespace nestvale
