/*
 * Checks that secrets are replaced before text reaches a log, and that a logger whose filter is
 * off writes nothing. The masking functions are called directly on JSON bodies, loose text and
 * headers, and each test looks both for secrets that must be gone and for harmless values that
 * must survive. The logger tests pass in a sink that collects the lines, so they see exactly what
 * would be written, for plain messages and for messages with an exception.
 */
#include "utils/logger.h"

#include "support/printers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace nestvale;

namespace {

// Text that is not a JSON object gives an empty object, so masking that broke the syntax shows up
// as missing values in the checks.
QJsonObject parse(const QString& s)
{
    return QJsonDocument::fromJson(s.toUtf8()).object();
}

TEST(Masking, SecretsAtAnyDepthAndInsideEmbeddedJson)
{
    // The secrets sit at the top level, in nested objects, in a list and in "content", whose value
    // is itself JSON written as a string. That inner text must be masked and still parse
    // afterwards.
    const QByteArray body = R"({
        "phone": "85291234567",
        "password": "c2VjcmV0",
        "data": {"token": "eyJhbGciOi.payload.sig", "user": {"idCardNumber": "A1234567", "name": "Chan"}},
        "list": [{"accessKeySecret": "sk-1", "securityToken": "st-1"}, {"captcha": "735519"}],
        "content": "{\"token\":\"inner-tok\",\"text\":\"hi\"}"
    })";
    const QString masked = maskBody(body);
    // Searches the whole output and not single fields, so a secret left anywhere is found.
    for (const char* secret : {"c2VjcmV0", "eyJhbGciOi", "A1234567", "sk-1", "st-1", "735519", "inner-tok"})
        EXPECT_FALSE(masked.contains(QString::fromLatin1(secret))) << secret << " in " << masked.toStdString();
    const QJsonObject obj = parse(masked);
    EXPECT_EQ(obj["phone"].toString(), "85291234567");
    EXPECT_EQ(obj["data"].toObject()["user"].toObject()["name"].toString(), "Chan");
    EXPECT_EQ(parse(obj["content"].toString())["text"].toString(), "hi");
}

TEST(Masking, FreeTextHeadersAndForms)
{
    // Three notations in one line: JSON, a bearer header and a form pair. Masking the form value
    // has to stop at the "&", or x=1 would be lost with it.
    const QString line = maskSecrets(
        R"(POST /login {"phone":"1","password":"pw-raw"} Authorization: Bearer abc.def.ghi token=zzz&x=1)");
    EXPECT_FALSE(line.contains("pw-raw"));
    EXPECT_FALSE(line.contains("abc.def.ghi"));
    EXPECT_FALSE(line.contains("zzz"));
    EXPECT_TRUE(line.contains("x=1"));

    const auto headers = maskHeaders({{"Authorization", "Bearer t0k"}, {"Accept", "*/*"}});
    // The whole value is replaced, including the word "Bearer", and the headers keep their order.
    EXPECT_EQ(headers[0].second, QByteArray(kMasked));
    EXPECT_EQ(headers[1].second, "*/*");
}

TEST(LoggerTest, ReleaseBuildWritesNothingDebugBuildMasks)
{
    QStringList lines;
    auto sink = [&](LogLevel, const QString& line) { lines << line; };
    Logger release(DebugLogFilter{false}, sink);
    release.debug("a");
    release.info("b");
    release.warning("c");
    release.error("d");
    EXPECT_TRUE(lines.isEmpty());

    Logger debug(DebugLogFilter{true}, sink);
    debug.warning(R"({"password":"hunter2"})");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[WARNING]"));
    EXPECT_FALSE(lines[0].contains("hunter2"));
}

TEST(LoggerTest, EveryLevelTakesTheErrorItIsAbout)
{
    // The error's text is masked like the message: it may quote a body.
    const std::runtime_error failure(R"(rejected {"token":"tok-secret"})");
    struct Case
    {
        LogLevel level;
        // The logging methods are overloaded, and this pointer type selects the version that takes
        // an exception.
        void (Logger::*call)(const QString&, const std::exception&);
        const char* expected;
    };
    const Case cases[] = {
        {LogLevel::Debug, &Logger::debug, R"([DEBUG] sync: rejected {"token":"***"})"},
        {LogLevel::Info, &Logger::info, R"([INFO] sync: rejected {"token":"***"})"},
        {LogLevel::Warning, &Logger::warning, R"([WARNING] sync: rejected {"token":"***"})"},
        {LogLevel::Error, &Logger::error, R"([ERROR] sync: rejected {"token":"***"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Logger::levelName(c.level).toStdString());
        // A new list for each level, so the count of one below belongs to this case alone.
        QList<QPair<LogLevel, QString>> events;
        auto sink = [&](LogLevel level, const QString& line) { events.append({level, line}); };
        Logger debug(DebugLogFilter{true}, sink);
        (debug.*c.call)("sync", failure);
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].first, c.level);
        EXPECT_EQ(events[0].second, QString::fromUtf8(c.expected));

        // Writes to the same sink as the logger above, so a count that is still one means this one
        // added nothing.
        Logger release(DebugLogFilter{false}, sink);
        (release.*c.call)("sync", failure);
        EXPECT_EQ(events.size(), 1);
    }
}

} // namespace

TEST(Masking, ALongTextInABodyIsCutToItsStartAndLength)
{
    const QString picture = QString(5000, QLatin1Char('A'));
    const QJsonObject obj =
        parse(maskBody(QJsonDocument(QJsonObject{{"signContent", picture}, {"note", "短"}}).toJson()));
    // Of the 5000 characters, the first 64 are kept and the full length is noted after them. The
    // short note passes through unchanged.
    EXPECT_EQ(obj["signContent"].toString(), QString(64, QLatin1Char('A')) + QStringLiteral("…(5000 characters)"));
    EXPECT_EQ(obj["note"].toString(), "短");
}
