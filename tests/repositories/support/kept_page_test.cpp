// A feed page read straight from the reply's bytes must give what the
// generic reading (decoded tree, rule, FeedItem::fromJson) gives: the same
// records for every body, the same error for every faulty one.
#include "models/content/feed_item.h"
#include "platform/http/json_body.h"
#include "repositories/support/envelope.h"

#include <gtest/gtest.h>

#include <variant>

namespace nestvale {
namespace {

using Outcome = std::variant<Page<FeedItem>, std::string>;

std::string failureOf(const std::exception& e)
{
    // typeid on a reference gives the type actually thrown, so two errors with equal text but
    // different classes still count as different.
    return std::string(typeid(e).name()) + ": " + e.what();
}

/// The reading of every other reply: the client decodes, the rule checks.
Outcome generic(const QByteArray& body, const rest::ErrorRule& rule, int status)
{
    try {
        ApiResponse r;
        r.statusCode = status;
        r.rawBody = body;
        r.jsonKept = true;
        ApiClient::decodeKept(r);
        // The check needs the decoded tree to find the code and message, so decoding comes first;
        // a reply the rule rejects ends here, before its records are read.
        rule.check(r);
        return rest::shape::page<FeedItem>(r, true);
    } catch (const std::exception& e) {
        return failureOf(e);
    }
}

// Takes the same reply but leaves it undecoded, handing the rule to keptPage, which has to see to
// it itself. Faults come back in the same form as from generic, ready to compare.
Outcome kept(const QByteArray& body, const rest::ErrorRule& rule, int status)
{
    try {
        ApiResponse r;
        r.statusCode = status;
        r.rawBody = body;
        r.jsonKept = true;
        return rest::shape::keptPage<FeedItem>(r, rule, true);
    } catch (const std::exception& e) {
        return failureOf(e);
    }
}

// A complete record for the cases to alter. The keys extra and unknown hold nested values that the
// byte reading must pass over correctly. The cases find their fragments in it byte for byte, so a
// change of spacing or key order here can break them.
const char* const kItem =
    R"({"id":1790000000000010001,"createTime":"2026-12-16T10:37:14.060Z","updateTime":"2026-12-16T10:39:14Z",)"
    R"("pubTime":"2026-12-16T18:39:14+08:00","title":"周末海滩","content":"两小时","contentType":"HELP",)"
    R"("subtype":"VIDEO","categoryId":-3,"pubId":{"idType":"TENANT","tenantId":1790000000000000102,)"
    R"("tenantName":"海滨义工队","userId":7,"userNickname":"陈大文","extra":[1,{"a":null}]},)"
    R"("resources":[{"isCoverImage":true,"type":"IMAGE","uri":"/a.png","uuid":"u-1"},{"uri":"/b.mp4"}],)"
    R"("status":"PUBLISHED","viewCount":40,"likeCount":3,"collectCount":2,"commentCount":43,"shareCount":1,)"
    R"("pubIp":"203.0.113.10","isLiked":true,"isFavorited":false,"helpId":9,"actualContentId":"42",)"
    R"("deadline":"2027-01-01T00:00:00Z","unknown":{"deep":[true,false,null,1.5e3,"x"]}})";

QByteArray pageOf(const QByteArray& records, const QByteArray& figures = R"("pageNum":2,"totalPages":5,"totalCount":90)")
{
    // The records are pasted in as text, with no JSON check, so that broken input can be built; an
    // empty text gives an empty list.
    return R"({"code":0,"message":"success","data":{)" + figures + R"(,"records":[)" + records + "]}}";
}

QByteArray itemWith(const char* from, const char* to)
{
    QByteArray item(kItem);
    const qsizetype at = item.indexOf(from);
    // A fragment that isn't found would otherwise leave the case testing something else. EXPECT
    // and not ASSERT, since ASSERT returns without a value, which this return type forbids.
    EXPECT_GE(at, 0) << from;
    // Lengths are in bytes: 两小时 takes nine of them in UTF-8.
    return item.replace(at, qsizetype(qstrlen(from)), to);
}

struct Case
{
    const char* name;
    QByteArray body;
    bool pulled; ///< read from the bytes (the code checked), not through the generic reading
};

TEST(KeptPageTest, ReadsAsTheGenericReadingDoes)
{
    const QByteArray item(kItem);
    // A false flag doesn't by itself mean an error: it says that the byte reading gave the body
    // up, after which the generic one decides. The id of 20 digits, for example, is past
    // 9223372036854775807, the largest qint64, while an optional given as null or a bare date is
    // still read from the bytes.
    const Case cases[] = {
        {"full item", pageOf(item + ',' + item), true},
        {"escapes", pageOf(itemWith(R"("title":"周末海滩")", R"("title":"a\"b\\c\/d\n\u00e9\ud83d\ude00")")), true},
        {"nulls and absent optionals",
         pageOf(R"({"id":1,"createTime":"2026-01-01T00:00:00Z","updateTime":"2026-01-01T00:00:00Z",)"
                R"("pubTime":"2026-01-01T00:00:00Z","title":null,"subtype":null,"pubId":null,"resources":null,)"
                R"("likeCount":null,"isLiked":null,"actualContentId":null,"deadline":null})"),
         true},
        {"publisher that is no object", pageOf(itemWith(R"("pubId":{"idType")", R"("pubId":"x","p":{"idType")")),
         true},
        {"publisher profile", pageOf(itemWith(R"("status")", R"("publisherProfile":{"id":5,"nickname":"阿明"},"status")")),
         true},
        {"figures that are no integers", pageOf(item, R"("pageNum":"2","totalPages":null,"totalCount":true)"), true},
        {"white space", "  {\n\"code\" : \"0\" ,\t\"data\" : { \"records\" : [ " + item + " ] } }\r\n", true},
        {"empty page", pageOf(""), true},
        // Faults, and forms left to the generic reading.
        {"id as text", pageOf(itemWith(R"("id":1790000000000010001)", R"("id":"1")")), false},
        {"id beyond 64 bits", pageOf(itemWith(R"("id":1790000000000010001)", R"("id":17900000000000100010)")), false},
        {"id with a fraction", pageOf(itemWith(R"("id":1790000000000010001)", R"("id":1.0)")), false},
        {"negative zero", pageOf(itemWith(R"("categoryId":-3)", R"("categoryId":-0)")), false},
        {"id twice", pageOf(itemWith(R"("title")", R"("id":2,"title")")), false},
        {"required time null", pageOf(itemWith(R"("pubTime":"2026-12-16T18:39:14+08:00")", R"("pubTime":null)")), false},
        {"no date-time", pageOf(itemWith(R"("2027-01-01T00:00:00Z")", R"("yesterday")")), false},
        {"bare date", pageOf(itemWith(R"("2027-01-01T00:00:00Z")", R"("2027-01-01")")), true},
        {"resource without uri", pageOf(itemWith(R"({"uri":"/b.mp4"})", R"({"type":"FILE"})")), false},
        {"resource no object", pageOf(itemWith(R"({"uri":"/b.mp4"})", R"(3)")), false},
        {"resources no list", pageOf(itemWith(R"("resources":[)", R"("resources":{"a":[)")), false},
        {"like count as text", pageOf(itemWith(R"("likeCount":3)", R"("likeCount":"3")")), false},
        {"flag as number", pageOf(itemWith(R"("isLiked":true)", R"("isLiked":1)")), false},
        {"escaped key", pageOf(itemWith(R"("title")", R"("\u0074itle")")), false},
        {"lone surrogate", pageOf(itemWith(R"("两小时")", R"("\ud83d")")), false},
        {"bad escape", pageOf(itemWith(R"("两小时")", R"("\x41")")), false},
        {"invalid UTF-8", pageOf(itemWith("两小时", "\xC0\xAF")), false},
        {"control character", pageOf(itemWith("两小时", "a\tb")), false},
        {"truncated", pageOf(item).chopped(3), false},
        {"trailing comma", pageOf(item + ','), false},
        {"garbage after the body", pageOf(item) + "x", false},
        {"number beyond a double", pageOf(itemWith("1.5e3", "1e999")), false},
        {"records null", R"({"code":0,"data":{"records":null}})", false},
        {"no data", R"({"code":0})", false},
        {"data no object", R"({"code":0,"data":[]})", false},
        {"code that fails", R"({"code":500,"message":"坏了","data":{"records":[]}})", false},
    };
    // The rules differ on the last case: status200 ignores code 500 and accepts the empty page,
    // while apiError fails it with the message 坏了.
    const rest::ErrorRule rules[] = {rest::status200(QStringLiteral("Failed to load content")),
                                     rest::apiError(QStringLiteral("加载失败"))};
    for (const Case& c : cases) {
        for (const rest::ErrorRule& rule : rules) {
            SCOPED_TRACE(std::string(c.name) + (rule.kind() == rest::ErrorRule::Kind::Api ? " (api)" : " (200)"));
            const Outcome expected = generic(c.body, rule, 200);
            const Outcome actual = kept(c.body, rule, 200);
            // Index 0 is a page and 1 an error text. The sides must agree before std::get is used
            // below, as asking for the wrong alternative throws. The streamed text is built only
            // when the check fails, and then shows whichever side gave an error.
            ASSERT_EQ(expected.index(), actual.index())
                << (expected.index() ? std::get<1>(expected) : std::get<1>(actual));
            if (expected.index() == 1) {
                EXPECT_EQ(std::get<1>(expected), std::get<1>(actual));
                continue;
            }
            const auto& want = std::get<0>(expected);
            const auto& got = std::get<0>(actual);
            EXPECT_EQ(want.items, got.items);
            EXPECT_EQ(want.pageNumber, got.pageNumber);
            EXPECT_EQ(want.totalPages, got.totalPages);
            EXPECT_EQ(want.total, got.total);
        }
        // pulledPage is asked directly, without a rule, so this runs once per body. It shows which
        // path served the case, which the equal results above can't reveal.
        EXPECT_EQ(rest::shape::pulledPage<FeedItem>(c.body, true).has_value(), c.pulled) << c.name;
    }
    // The full item's values arrive, so the comparison above compares something.
    const auto page = rest::shape::pulledPage<FeedItem>(pageOf(item), true);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->items.size(), 1);
    const FeedItem& f = page->items[0];
    // An odd number of this size has no exact double, so equality shows that the digits were not
    // rounded on the way.
    EXPECT_EQ(f.id, 1790000000000010001);
    EXPECT_EQ(f.title, QStringLiteral("周末海滩"));
    EXPECT_EQ(f.pubId->tenantName, QStringLiteral("海滨义工队"));
    EXPECT_EQ(f.resources.size(), 2);
    // Sent as the text "42" and read as a number from the bytes, unlike id, where text is left to
    // the generic reading.
    EXPECT_EQ(f.actualContentId, 42);
    EXPECT_EQ(page->pageNumber, 2);
}

TEST(KeptPageTest, ARuleTheBytesCannotMeetGoesThroughTheGenericReading)
{
    const QByteArray body = pageOf(kItem);
    const rest::ErrorRule status = rest::status200(QStringLiteral("Failed to load content"));
    // HTTP 201 breaks the status200 rule although the body itself can be read.
    // std::get<std::string> throws if either reading gives a page, so the test demands an error
    // from both as well as equal texts.
    EXPECT_EQ(std::get<std::string>(kept(body, status, 201)), std::get<std::string>(generic(body, status, 201)));
    // A code sent as text must fail as well, with the body's own message and not the rule's
    // default.
    const QByteArray failing = R"({"code":"1","message":"坏了","data":{"records":[]}})";
    const rest::ErrorRule api = rest::apiError(QStringLiteral("加载失败"));
    EXPECT_EQ(std::get<std::string>(kept(failing, api, 200)), std::get<std::string>(generic(failing, api, 200)));
}

} // namespace
} // namespace nestvale
