// The STOMP parser on any bytes: it must never crash, must give the same
// frames however the bytes are split, and every frame it gives must come
// back the same through the writer.
#include "platform/stomp/stomp_frame.h"
#include "platform/stomp/stomp_parser.h"

#include <cstdint>
#include <cstdlib>

using namespace nestvale;

namespace {

StompParser::Limits limits()
{
    StompParser::Limits l;
    l.maxHeaderBytes = 8 * 1024;
    l.maxHeaders = 64;
    l.maxBodyBytes = 64 * 1024;
    return l;
}

StompHeaders withoutLength(const StompHeaders& headers)
{
    StompHeaders out;
    for (const auto& h : headers)
        if (h.first != "content-length") out.append(h);
    return out;
}

bool same(const QList<StompFrame>& a, const QList<StompFrame>& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].command != b[i].command || a[i].headers != b[i].headers || a[i].body != b[i].body) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte chooses the pieces the rest arrives in.
    const qsizetype piece = 1 + data[0] % 17;
    const QByteArrayView input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    StompParser whole(limits());
    const StompParser::Result all = whole.feed(input);

    StompParser split(limits());
    QList<StompFrame> frames;
    QString error;
    for (qsizetype at = 0; at < input.size(); at += piece) {
        const StompParser::Result r = split.feed(input.sliced(at, std::min(piece, input.size() - at)));
        frames += r.frames;
        error = r.error;
    }
    if (!same(frames, all.frames) || error.isEmpty() != all.error.isEmpty()) std::abort();

    for (const StompFrame& frame : all.frames) {
        QByteArray bytes;
        try {
            bytes = frame.encode();
        } catch (const std::invalid_argument&) {
            continue; // a CONNECTED header that cannot travel unescaped
        }
        StompParser again; // room for what escaping and the length header add
        const StompParser::Result back = again.feed(bytes);
        if (!back.error.isEmpty() || back.frames.size() != 1) std::abort();
        const StompFrame& f = back.frames.first();
        if (f.command != frame.command || f.body != frame.body ||
            withoutLength(f.headers) != withoutLength(frame.headers))
            std::abort();
    }
    return 0;
}
