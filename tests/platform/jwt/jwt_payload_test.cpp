/*
 * Builds tokens as plain text and checks what JwtPayload makes of them: which shapes decode, when
 * a token counts as expired, and which claims come back as text. b64url and token assemble the
 * three parts, and tables of named cases then go through decode and isExpired. Expiry is measured
 * against a fixed moment passed in by the test, so the results don't depend on the clock.
 */
#include "platform/jwt/jwt_payload.h"

#include "support/jwt.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Qt pads Base64 by default, so the padding has to be switched off. The 7 bytes of {"a":1} become
// 10 characters, or 12 with the closing "==".
QString b64url(const QByteArray& bytes, bool padded = false)
{
    QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
    if (!padded) options |= QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(bytes.toBase64(options));
}

// The payload goes in as given, so a case can pass text that is not Base64, such as "***". Only
// the middle part varies between tokens built here.
QString token(const QString& payload)
{
    return "eyJhbGciOiJIUzI1NiJ9." + payload + ".sig";
}

TEST(JwtPayloadTest, ReadsOnlyThreePartTokensWithAJsonObjectInTheMiddle)
{
    // Bytes whose Base64url form needs "-" and "_", and a length needing padding.
    const QByteArray urlOnly = R"({"sub":"?)"
                               R"(?>>","n":1})";
    // Guards the two alphabet cases below. The first "?" (0x3F) is the third byte of its group, so
    // its low six bits give index 63: "_" in the URL alphabet, "/" in the standard one. Without
    // such a byte both encodings would use the same characters.
    ASSERT_TRUE(b64url(urlOnly).contains('_') || b64url(urlOnly).contains('-'));

    struct Case
    {
        const char* name;
        QString token;
        bool decodes;
    };
    const QList<Case> cases{
        {"unpadded", token(b64url(R"({"a":1})")), true},
        {"padded", token(b64url(R"({"a":1})", true)), true},
        {"url alphabet", token(b64url(urlOnly)), true},
        {"standard alphabet", token(QString::fromLatin1(urlOnly.toBase64())), false},
        {"empty signature", b64url("{}") + "." + b64url(R"({"a":1})") + ".", true},
        {"two parts", b64url("{}") + "." + b64url(R"({"a":1})"), false},
        {"four parts", token(b64url(R"({"a":1})")) + ".x", false},
        {"empty payload", "a..c", false},
        {"not base64", token("***"), false},
        {"not json", token(b64url("hello")), false},
        {"json array", token(b64url("[1,2]")), false},
        {"json string", token(b64url("\"x\"")), false},
        {"empty text", "", false},
        {"just dots", "..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JwtPayload::decode(c.token).has_value(), c.decodes);
    }
    // The expected value is split because two question marks followed by ">" form a trigraph for
    // "}" in older standards.
    EXPECT_EQ(JwtPayload::decode(token(b64url(urlOnly)))->claims().value("sub").toString(), "?"
                                                                                            "?>>");
}

TEST(JwtPayloadTest, ExpiryAndTextClaims)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    struct Case
    {
        const char* name;
        QJsonObject claims;
        bool expired;
    };
    // A token is expired only once now is past exp: equal is still valid, one second earlier is
    // not. A missing exp never expires, but one that is present and not a number does, even the
    // text "1800000000", which would lie in the future if it were parsed. 1e300 does not fit a
    // 64-bit count of seconds and must still read as the far future.
    const QList<Case> cases{
        {"no exp never runs out", {{"id_type", "USER"}}, false},
        {"exp in the future", {{"exp", 1'700'000'100}}, false},
        {"exp exactly now", {{"exp", 1'700'000'000}}, false},
        {"exp a second ago", {{"exp", 1'699'999'999}}, true},
        {"fractional exp", {{"exp", 1'700'000'000.5}}, false},
        {"exp as text", {{"exp", "1800000000"}}, true},
        {"exp null", {{"exp", QJsonValue::Null}}, true},
        {"exp far beyond any date", {{"exp", 1e300}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto payload = JwtPayload::decode(jwt(c.claims));
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->isExpired(now), c.expired);
    }

    const auto payload =
        JwtPayload::decode(jwt({{"exp", 1'700'000'000}, {"id_type", "TENANT"}, {"user_id", 7}}));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->expiry(), now);
    EXPECT_EQ(payload->stringClaim("id_type"), "TENANT");
    // Only text counts as text: a numeric claim is not a kind.
    EXPECT_EQ(payload->stringClaim("user_id"), std::nullopt);
    EXPECT_EQ(payload->stringClaim("missing"), std::nullopt);
}

TEST(JwtPayloadTest, UserIdComesFromTheTokenAsText)
{
    // Takes raw JSON bytes, so each case controls exactly how a number is spelled in the token.
    auto tokenWith = [](const QByteArray& json) { return token(b64url(json)); };
    EXPECT_EQ(JwtPayload::userIdOf(tokenWith(R"({"user_id":"42"})")), "42");
    EXPECT_EQ(JwtPayload::userIdOf(tokenWith(R"({"user_id":7,"exp":1})")), "7");
    // Beyond what a double holds exactly.
    EXPECT_EQ(JwtPayload::userIdOf(tokenWith(R"({"user_id": 1234567890123456789})")), "1234567890123456789");
    // No user id is reported as empty text, whether the claim is absent, null or the token can't
    // be decoded. "sub" is not used as a fallback.
    EXPECT_EQ(JwtPayload::userIdOf(tokenWith(R"({"sub":"7"})")), "");
    EXPECT_EQ(JwtPayload::userIdOf(tokenWith(R"({"user_id":null})")), "");
    EXPECT_EQ(JwtPayload::userIdOf("not-a-token"), "");
}

} // namespace
