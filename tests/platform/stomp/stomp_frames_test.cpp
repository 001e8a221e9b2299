// STOMP frames as bytes: what the writer puts out, and what the incremental
// parser makes of byte strings, whole and in every split.
#include "platform/stomp/stomp_frame.h"
#include "platform/stomp/stomp_parser.h"

#include "support/printers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

QByteArray bytes(const char* text, qsizetype size)
{
    return QByteArray(text, size);
}
#define B(literal) bytes(literal, sizeof(literal) - 1)

QString describe(const QList<StompFrame>& frames)
{
    QString out;
    for (const StompFrame& f : frames) {
        out += QString::fromUtf8(f.command) + u'[';
        for (const auto& [k, v] : f.headers)
            out += QString::fromUtf8(k) + u'=' + QString::fromUtf8(v.toPercentEncoding()) + u';';
        out += QStringLiteral("](") + QString::fromUtf8(f.body.toPercentEncoding()) + u')';
    }
    return out;
}

TEST(StompWriter, WritesCommandHeadersLengthAndNul)
{
    const StompFrame send{"SEND", {{"destination", "/app/chat/private"}}, "{\"text\":\"你好\"}"};
    EXPECT_EQ(send.encode(),
              B("SEND\ndestination:/app/chat/private\ncontent-length:17\n\n{\"text\":\"你好\"}\0"));

    // Escaped everywhere but in CONNECT; a given content-length gives way to the true one.
    const StompFrame subscribe{"SUBSCRIBE", {{"id", "a:b\nc\\d\re"}, {"content-length", "99"}}, "x"};
    EXPECT_EQ(subscribe.encode(), B("SUBSCRIBE\nid:a\\cb\\nc\\\\d\\re\ncontent-length:1\n\nx\0"));
    const StompFrame connect{"CONNECT", {{"client-id", "app-12_34"}, {"heart-beat", "10000,30000"}}, {}};
    EXPECT_EQ(connect.encode(), B("CONNECT\nclient-id:app-12_34\nheart-beat:10000,30000\n\n\0"));
}

TEST(StompWriter, RefusesWhatWouldSmuggleHeaders)
{
    const QList<StompFrame> refused = {
        {"CONNECT", {{"Authorization", "Bearer t\nlogin:admin"}}, {}},
        {"CONNECT", {{"Authorization", "Bearer t\r"}}, {}},
        {"CONNECT", {{"a:b", "c"}}, {}},
        {"connect", {}, {}},
        {"SEND\nX", {}, {}},
        {"", {}, {}},
    };
    for (const StompFrame& f : refused) {
        SCOPED_TRACE(f.command.toStdString());
        EXPECT_THROW(f.encode(), std::invalid_argument);
    }
}

struct ParseCase
{
    const char* duty;
    QByteArray input;
    QString frames; // describe() of the frames
    qint64 heartBeats = 0;
    bool broken = false; // the stream breaks at its end
};

QList<ParseCase> parseCases()
{
    return {
        {"line feeds", B("MESSAGE\nsubscription:sub-0\n\nhi\0"), "MESSAGE[subscription=sub-0;](hi)"},
        {"carriage return and line feed", B("MESSAGE\r\nsubscription:sub-0\r\n\r\nhi\0"),
         "MESSAGE[subscription=sub-0;](hi)"},
        {"header escapes", B("MESSAGE\nk\\cx:a\\nb\\\\c\\r\n\n\0"), "MESSAGE[k:x=a%0Ab%5Cc%0D;]()"},
        {"no escapes in CONNECTED", B("CONNECTED\nversion:1.2\nx:a\\nb\n\n\0"),
         "CONNECTED[version=1.2;x=a%5Cnb;]()"},
        {"a colon in a value and an empty value", B("MESSAGE\na:b:c\nd:\n\n\0"), "MESSAGE[a=b%3Ac;d=;]()"},
        {"repeated header kept in order", B("MESSAGE\nfoo:1\nfoo:2\n\n\0"), "MESSAGE[foo=1;foo=2;]()"},
        {"content-length body with NULs", B("MESSAGE\ncontent-length:5\n\na\0b\0c\0"),
         "MESSAGE[content-length=5;](a%00b%00c)"},
        {"content-length zero", B("RECEIPT\nreceipt-id:disconnect-0\ncontent-length:0\n\n\0"),
         "RECEIPT[receipt-id=disconnect-0;content-length=0;]()"},
        {"heart-beats between frames", B("\n\r\n\nMESSAGE\n\nx\0\n\n"), "MESSAGE[](x)", 5},
        {"only heart-beats", B("\n\n\r\n"), "", 3},
        {"several frames", B("MESSAGE\n\na\0\nERROR\nmessage:bad\n\nb\0"),
         "MESSAGE[](a)ERROR[message=bad;](b)", 1},
        {"unknown escape", B("MESSAGE\nk:a\\tb\n\n\0"), "", 0, true},
        {"lone backslash", B("MESSAGE\nk:a\\\n\n\0"), "", 0, true},
        {"header without colon", B("MESSAGE\nnocolon\n\n\0"), "", 0, true},
        {"content-length not a number", B("MESSAGE\ncontent-length:five\n\n\0"), "", 0, true},
        {"content-length with a sign", B("MESSAGE\ncontent-length:+1\n\nx\0"), "", 0, true},
        {"content-length negative", B("MESSAGE\ncontent-length:-1\n\n\0"), "", 0, true},
        {"body longer than its length", B("MESSAGE\ncontent-length:1\n\nxy\0"), "", 0, true},
        {"lower-case command", B("message\n\n\0"), "", 0, true},
        {"NUL in the headers", B("MESSAGE\nk:a\0b\n\n\0"), "", 0, true},
        {"lone carriage return between frames", B("\rMESSAGE\n\n\0"), "", 0, true},
        {"frames before the break are kept", B("MESSAGE\n\nok\0BAD FRAME\n\n\0"), "MESSAGE[](ok)", 0, true},
    };
}

TEST(StompParser, EachDutyAsBytes)
{
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.duty);
        StompParser parser;
        const StompParser::Result r = parser.feed(c.input);
        EXPECT_EQ(describe(r.frames), c.frames);
        EXPECT_EQ(!r.error.isEmpty(), c.broken) << r.error.toStdString();
        EXPECT_EQ(parser.isBroken(), c.broken);
        if (!c.broken) {
            EXPECT_EQ(parser.heartBeats(), c.heartBeats);
        }
    }
}

TEST(StompParser, EverySplitGivesTheSameFrames)
{
    for (const ParseCase& c : parseCases()) {
        if (c.broken) continue;
        SCOPED_TRACE(c.duty);
        // Byte by byte, and two pieces at every cut.
        {
            StompParser parser;
            QList<StompFrame> frames;
            for (char ch : c.input)
                frames += parser.feed(QByteArrayView(&ch, 1)).frames;
            EXPECT_EQ(describe(frames), c.frames);
            EXPECT_EQ(parser.heartBeats(), c.heartBeats);
        }
        for (qsizetype cut = 1; cut < c.input.size(); ++cut) {
            StompParser parser;
            QList<StompFrame> frames = parser.feed(c.input.first(cut)).frames;
            frames += parser.feed(c.input.sliced(cut)).frames;
            EXPECT_EQ(describe(frames), c.frames) << "cut at " << cut;
        }
    }
}

TEST(StompParser, BrokenStreamStaysBroken)
{
    StompParser parser;
    EXPECT_FALSE(parser.feed(B("MESSAGE\nk:\\x\n\n\0")).error.isEmpty());
    const StompParser::Result after = parser.feed(B("MESSAGE\n\nfine\0"));
    EXPECT_TRUE(after.frames.isEmpty());
    EXPECT_FALSE(after.error.isEmpty());
}

TEST(StompParser, LimitsOfHeadersAndBody)
{
    StompParser::Limits limits;
    limits.maxHeaderBytes = 64;
    limits.maxBodyBytes = 8;
    limits.maxHeaders = 2;
    const QList<std::pair<QByteArray, bool>> cases = {
        {B("MESSAGE\n\n12345678\0"), true},
        {B("MESSAGE\n\n123456789\0"), false},
        {B("MESSAGE\ncontent-length:9\n\n123456789\0"), false},
        {"MESSAGE\nk:" + QByteArray(60, 'v') + B("\n\n\0"), false},
        {B("MESSAGE\na:1\nb:2\nc:3\n\n\0"), false},
    };
    for (const auto& [input, fits] : cases) {
        SCOPED_TRACE(input.left(40).toStdString());
        StompParser parser(limits);
        const StompParser::Result r = parser.feed(input);
        EXPECT_EQ(r.error.isEmpty(), fits) << r.error.toStdString();
        EXPECT_EQ(r.frames.size(), fits ? 1 : 0);
    }
}

TEST(StompParser, ReadsBackWhatTheWriterWrote)
{
    const StompFrame frame{"MESSAGE",
                           {{"destination", "/user/queue/private"}, {"odd:name", "line\nbreak\\and\rcr"}},
                           B("{\"a\":1}\0tail")};
    StompParser parser;
    const QByteArray wire = frame.encode() + "\n" + frame.encode();
    QList<StompFrame> frames;
    // Random pieces, as a WebSocket might deliver them.
    QRandomGenerator random(7);
    for (qsizetype at = 0; at < wire.size();) {
        const qsizetype take = std::min<qsizetype>(wire.size() - at, 1 + random.bounded(9));
        frames += parser.feed(QByteArrayView(wire).sliced(at, take)).frames;
        at += take;
    }
    ASSERT_EQ(frames.size(), 2);
    for (const StompFrame& f : frames) {
        EXPECT_EQ(f.command, frame.command);
        EXPECT_EQ(f.header("odd:name"), frame.header("odd:name"));
        EXPECT_EQ(f.header("content-length"), QByteArray::number(frame.body.size()));
        EXPECT_EQ(f.body, frame.body);
    }
    EXPECT_EQ(frames[0].header("missing"), std::nullopt);
}

} // namespace
