/*
 * Checks how a described request turns a reply into a value or an error, using a client pointed at
 * a RestServer owned by the fixture. A request is a chain that starts from a method and path, can
 * add an error rule and ends in a call naming the shape wanted, such as none, page or record. The
 * rule decides whether the reply counts as a failure, and the shape decides how its data is read.
 * The table tests register a reply, run the call and compare the result case by case. The later
 * tests cover single values, suppressed failures and the form of the request itself.
 */
#include "repositories/support/endpoint.h"

#include "models/support/json_reader.h"
#include "platform/http/json_body.h"
#include "services/auth_service.h"

#include "support/async.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace nestvale;
using namespace nestvale::test;

namespace {

/// A small record with one required integer and one required text.
struct Item
{
    qint64 id = 0;
    QString name;

    static Item fromJson(const QJsonValue& json)
    {
        const JsonReader r(json, QStringLiteral("Item"));
        // A braced list is evaluated left to right, so a missing id is met before a missing name.
        // Either one missing fails the record, which the page and list cases rely on.
        return {r.requiredInt(QStringLiteral("id")), r.requiredString(QStringLiteral("name"))};
    }
};

QJsonObject item(int id)
{
    return {{"id", id}, {"name", QStringLiteral("n%1").arg(id)}};
}

QStringList names(const QList<Item>& items)
{
    QStringList out;
    for (const Item& i : items)
        out << i.name;
    return out;
}

Reply reply(const QJsonObject& body, int status = 200)
{
    return Reply::json(body, status);
}

class EnvelopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The call is static, so what it clears lies outside the fixture and would otherwise carry
        // over from an earlier test in the same process.
        AuthService::clear();
        ApiClient::Settings settings;
        settings.logExchanges = false;
        api = std::make_unique<ApiClient>(AppConfig(server.baseUrl(), server.baseUrl(), {}, {}, {}), settings);
    }

    /// Answers GET /x with `r` and runs `call` against it.
    template<typename T>
    Outcome run(const Reply& r, const std::function<QCoro::Task<T>(ApiClient&)>& call,
                std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>* value = nullptr)
    {
        // The table tests come here once per case, so the reply registered last for GET /x has to
        // replace the one before.
        server.on("GET", "/x", r);
        // For a call without a result, value has bool as its type, since std::optional<void>
        // doesn't compile; such callers leave it null.
        return outcomeOf(call(*api), value);
    }

    // Declared before api, so it exists before the client and is destroyed after it.
    RestServer server;
    std::unique_ptr<ApiClient> api;
};

TEST_F(EnvelopeTest, SuccessTestAndEveryErrorRule)
{
    using rest::ErrorRule;
    const QString P = QStringLiteral("获取评论列表失败: ");
    struct Case
    {
        const char* name;
        ErrorRule rule;
        Reply reply;
        Outcome expected;
    };
    // The text "00" fails, so a text code is not converted to a number before the test. A failing
    // code takes the text form of the message, so the number 42 becomes the prefix followed by
    // "42"; an absent message gives 未知错误 or the rule's own default. status200 looks at the HTTP
    // status instead: code 1 with 200 passes, while code 0 with 201 fails.
    const Case cases[] = {
        // The success test: code 0 as number or text.
        {"code 0", rest::prefixed(P), reply({{"code", 0}}), Outcome::ok()},
        {"code \"0\"", rest::prefixed(P), reply({{"code", "0"}}), Outcome::ok()},
        {"code \"00\"", rest::prefixed(P), reply({{"code", "00"}}), Outcome::business(P + "未知错误")},
        {"no code, no message", rest::prefixed(P), reply({{"data", 1}}), Outcome::business(P + "未知错误")},
        {"null code", rest::prefixed(P), reply({{"code", QJsonValue()}}), Outcome::business(P + "未知错误")},
        {"no body", rest::prefixed(P), Reply::empty(), Outcome::business(P + "未知错误")},
        {"text body", rest::prefixed(P), Reply::text("ok"), Outcome::business(P + "未知错误")},
        // E "P"
        {"prefixed", rest::prefixed(P), businessError(1, "内容不存在"), Outcome::business(P + "内容不存在")},
        {"message as it arrives", rest::prefixed(P), businessError("E1", 42), Outcome::business(P + "42")},
        {"API Error prefix", rest::prefixed("API Error: "), businessError(1), Outcome::business("API Error: 未知错误")},
        // E "P" default "T"
        {"own default", rest::prefixed(P).orDefault("未知业务错误"), businessError(1),
         Outcome::business(P + "未知业务错误")},
        // E "P" with msg in place of message
        {"message from msg", rest::prefixed(P).messageFrom("msg"),
         reply({{"code", 1}, {"message", "M1"}, {"msg", "M2"}}), Outcome::business(P + "M2")},
        {"msg absent", rest::prefixed(P).messageFrom("msg"), businessError(1, "M1"), Outcome::business(P + "未知错误")},
        // E "P" when a body came
        {"when body: none came", rest::whenBodyCame(P), Reply::empty(), Outcome::ok()},
        {"when body: failing code", rest::whenBodyCame(P), businessError(1), Outcome::business(P + "未知错误")},
        {"when body: success", rest::whenBodyCame(P), envelope(), Outcome::ok()},
        // fixed "T"
        {"fixed", rest::fixedText("预约列表加载失败"), businessError(1, "M"), Outcome::business("预约列表加载失败")},
        // api "T"
        {"api with message", rest::apiError("T"), businessError(1, "M"), Outcome::api("M")},
        {"api without message", rest::apiError("T"), businessError(1), Outcome::api("T")},
        // ignored
        {"ignored code 1", rest::ignored(), businessError(1, "M"), Outcome::ok()},
        {"ignored HTTP 500", rest::ignored(), reply({{"message", "boom"}}, 500), Outcome::api("boom", 500)},
        // status 200 "T"
        {"status 200 with code 1", rest::status200("Failed to load content"), businessError(1), Outcome::ok()},
        {"status 201", rest::status200("Failed to load content"), reply({{"code", 0}}, 201),
         Outcome::business("Failed to load content")},
        // Transport and HTTP failures are never business errors.
        {"HTTP 500 under E", rest::prefixed(P), reply({{"code", 1}, {"message", "M"}}, 500), Outcome::api("M", 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorRule rule = c.rule;
        // T is spelled out because it can't be deduced from a lambda passed as a std::function.
        EXPECT_EQ(run<void>(c.reply, [&](ApiClient& a) { return rest::get("/x").rule(rule).none(a); }), c.expected);
    }
}

TEST_F(EnvelopeTest, TextForms)
{
    server.on("GET", "/x", businessError(1, "M"));
    try {
        awaitTask(rest::get("/x").rule(rest::prefixed("获取评论列表失败: ")).none(*api));
        // FAIL() returns from the test, so the checks further down run only if the error was
        // thrown.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.toString(), "Exception: 获取评论列表失败: M");
        EXPECT_EQ(errorText(e), e.toString());
    }
    EXPECT_EQ(ApiException("m", 400).toString(), "ApiException: m (Status Code: 400)");
    EXPECT_EQ(errorText(ApiException("m")), "ApiException: m (Status Code: null)");

    // One text form of JSON values for the envelope and the records; whole
    // numbers past 2^53 keep every digit.
    const QJsonValue big = QJsonDocument::fromJson("[9007199254740993]").array().at(0);
    // The number is parsed from text and not written as a double, which would round 2^53 + 1 to
    // 9007199254740992.
    EXPECT_EQ(JsonBody::textForm(big), "9007199254740993");
    EXPECT_EQ(json::textForm(big), "9007199254740993");
    EXPECT_EQ(JsonBody::textForm(QJsonValue(2.5)), "2.5");
    // Here the two functions part: an undefined value is empty text for JsonBody and "null" for
    // json.
    EXPECT_EQ(JsonBody::textForm(QJsonValue(QJsonValue::Undefined)), "");
    EXPECT_EQ(json::textForm(QJsonValue(QJsonValue::Undefined)), "null");
}

// Covers the places a list can sit in the envelope: pageItems reads data.records, list reads data
// itself and contentList reads data.content. A missing list counts as empty unless the payload is
// required, while one of the wrong type, or a single bad entry, fails the whole reply.
TEST_F(EnvelopeTest, ListShapes)
{
    using Call = std::function<QCoro::Task<QList<Item>>(ApiClient&)>;
    const Call page = [](ApiClient& a) { return rest::get("/x").rule(rest::prefixed("P: ")).pageItems<Item>(a); };
    const Call list = [](ApiClient& a) { return rest::get("/x").rule(rest::prefixed("P: ")).list<Item>(a); };
    const Call content = [](ApiClient& a) {
        return rest::get("/x").rule(rest::prefixed("P: ")).contentList<Item>(a);
    };
    // With payloadRequired a reply lacking records is a parse error instead of an empty page. The
    // status200 rule lets code 1 through, so the data is still read.
    const Call strictPage = [](ApiClient& a) {
        return rest::get("/x").rule(rest::status200("Failed")).payloadRequired().pageItems<Item>(a);
    };
    struct Case
    {
        const char* name;
        const Call* call;
        Reply reply;
        Outcome expected;
        QStringList names;
    };
    const QJsonArray two{item(1), item(2)};
    const Case cases[] = {
        {"page", &page, envelope(pageOf(two)), Outcome::ok(), {"n1", "n2"}},
        {"page without data", &page, envelope(), Outcome::ok(), {}},
        {"page without records", &page, envelope(QJsonObject{{"pageNum", 1}}), Outcome::ok(), {}},
        {"page with null records", &page, envelope(QJsonObject{{"records", QJsonValue()}}), Outcome::ok(), {}},
        {"page records not a list", &page, envelope(QJsonObject{{"records", item(1)}}), Outcome::parse(), {}},
        {"page data not an object", &page, envelope("x"), Outcome::parse(), {}},
        {"page bad entry fails all", &page, envelope(pageOf({item(1), QJsonObject{{"id", 2}}})), Outcome::parse(),
         {}},
        {"page failing code", &page, businessError(1, "M"), Outcome::business("P: M"), {}},
        {"list", &list, envelope(two), Outcome::ok(), {"n1", "n2"}},
        {"list empty", &list, envelope(QJsonArray{}), Outcome::ok(), {}},
        {"list without data", &list, envelope(), Outcome::ok(), {}},
        {"list not a list", &list, envelope(item(1)), Outcome::parse(), {}},
        {"content list", &content, envelope(QJsonObject{{"content", two}}), Outcome::ok(), {"n1", "n2"}},
        {"content list without content", &content, envelope(QJsonObject{}), Outcome::ok(), {}},
        {"required page, code ignored", &strictPage, Reply::json(QJsonObject{{"code", 1}, {"data", pageOf(two)}}),
         Outcome::ok(), {"n1", "n2"}},
        {"required page without records", &strictPage, envelope(QJsonObject{}), Outcome::parse(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when the call fails, so the names are compared for successful cases only; a
        // failing case leaves its list of names empty.
        std::optional<QList<Item>> value;
        EXPECT_EQ(run<QList<Item>>(c.reply, *c.call, &value), c.expected);
        if (value) {
            EXPECT_EQ(names(*value), c.names);
        }
    }
}

TEST_F(EnvelopeTest, PageKeepsItsFiguresWithTheEntries)
{
    struct Case
    {
        const char* name;
        Reply reply;
        // In the order page number, total pages, total count: pageOf(two, 2, 2, 5, 3) gives {2, 3,
        // 5}, the second 2 being no part of the figures.
        PageFigures figures;
        QStringList names;
    };
    const QJsonArray two{item(1), item(2)};
    // Absent or mistyped figures don't fail the page; they become page 1, 0 pages and a total of
    // 0. The text "2", the fraction 2.5 and null are each replaced so, with the two entries still
    // delivered.
    const Case cases[] = {
        {"all figures", envelope(pageOf(two, 2, 2, 5, 3)), {2, 3, 5}, {"n1", "n2"}},
        {"no figures: page 1 of 0", envelope(QJsonObject{{"records", two}}), {1, 0, 0}, {"n1", "n2"}},
        {"without data", envelope(), {1, 0, 0}, {}},
        {"figures of another type take their defaults",
         envelope(QJsonObject{{"records", two}, {"pageNum", "2"}, {"totalPages", 2.5}, {"totalCount", QJsonValue()}}),
         {1, 0, 0},
         {"n1", "n2"}},
        {"past 2^53",
         envelope(QJsonDocument::fromJson(R"({"records": [], "totalCount": 9007199254740993})").object()),
         {1, 0, 9007199254740993},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/x", c.reply);
        const Page<Item> page = awaitTask(rest::get("/x").rule(rest::prefixed("P: ")).page<Item>(*api));
        EXPECT_EQ(static_cast<const PageFigures&>(page), c.figures);
        EXPECT_EQ(names(page.items), c.names);
    }
}

TEST_F(EnvelopeTest, RecordShapes)
{
    using Call = std::function<QCoro::Task<std::optional<Item>>(ApiClient&)>;
    // record yields an Item and optionalRecord an optional one; wrapping the former gives both the
    // same type, so one table can hold them. The task is taken by value so that it lives in the
    // coroutine's own frame until awaited.
    auto wrap = [](auto task) -> QCoro::Task<std::optional<Item>> { co_return co_await std::move(task); };
    const Call plain = [wrap](ApiClient& a) { return wrap(rest::get("/x").rule(rest::prefixed("P: ")).record<Item>(a)); };
    // notFound replaces the error for absent data only: a list in its place remains a parse error.
    const Call notFound = [wrap](ApiClient& a) {
        return wrap(rest::get("/x").rule(rest::prefixed("P: ")).record<Item>(a, rest::notFound("未找到ID为 7 的内容。")));
    };
    // unlessObject is wider, giving its text for absent data and for data of another type alike.
    const Call unlessObject = [wrap](ApiClient& a) {
        return wrap(rest::get("/x").rule(rest::prefixed("P: ")).record<Item>(a, rest::unlessObject("数据格式错误")));
    };
    const Call optional = [](ApiClient& a) {
        return rest::get("/x").rule(rest::prefixed("P: ")).optionalRecord<Item>(a);
    };
    // No rule is set here. A failing code or data that is no object gives an empty result, but
    // HTTP 500 is still an error.
    const Call orNull = [](ApiClient& a) { return rest::get("/x").recordOrNull<Item>(a); };
    struct Case
    {
        const char* name;
        const Call* call;
        Reply reply;
        Outcome expected;
        std::optional<QString> itemName;
    };
    const Case cases[] = {
        {"record", &plain, envelope(item(3)), Outcome::ok(), "n3"},
        {"record without data", &plain, envelope(), Outcome::parse(), {}},
        {"record of a list", &plain, envelope(QJsonArray{item(3)}), Outcome::parse(), {}},
        {"not found text", &notFound, envelope(), Outcome::business("未找到ID为 7 的内容。"), {}},
        {"not found, list still a parse error", &notFound, envelope(QJsonArray{}), Outcome::parse(), {}},
        {"unless object, absent", &unlessObject, envelope(), Outcome::business("数据格式错误"), {}},
        {"unless object, text", &unlessObject, envelope("x"), Outcome::business("数据格式错误"), {}},
        {"optional, absent", &optional, envelope(), Outcome::ok(), {}},
        {"optional, present", &optional, envelope(item(4)), Outcome::ok(), "n4"},
        {"optional, failing code", &optional, businessError(1), Outcome::business("P: 未知错误"), {}},
        {"or null, object", &orNull, envelope(item(5)), Outcome::ok(), "n5"},
        {"or null, failing code", &orNull, businessError(1, "M"), Outcome::ok(), {}},
        {"or null, text data", &orNull, envelope("x"), Outcome::ok(), {}},
        {"or null, HTTP 500", &orNull, reply({{"message", "M"}}, 500), Outcome::api("M", 500), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two levels: the outer optional says whether the call returned, the inner one whether it
        // returned a record. An absent optional record is thus a set outer and an empty inner
        // value.
        std::optional<std::optional<Item>> value;
        EXPECT_EQ(run<std::optional<Item>>(c.reply, *c.call, &value), c.expected);
        if (value) {
            ASSERT_EQ(value->has_value(), c.itemName.has_value());
            if (c.itemName) {
                EXPECT_EQ((*value)->name, *c.itemName);
            }
        }
    }
}

TEST_F(EnvelopeTest, MapValueRawAndQuiet)
{
    auto endpoint = [] { return rest::get("/x").rule(rest::prefixed("P: ")); };

    server.on("GET", "/x", envelope(QJsonObject{{"token", "t-1"}, {"n", 2}}));
    EXPECT_EQ(awaitTask(endpoint().map(*api))["n"].toInt(), 2);
    EXPECT_EQ(awaitTask(endpoint().value(*api, "token")), QJsonValue("t-1"));
    EXPECT_TRUE(awaitTask(endpoint().value(*api, "absent")).isUndefined());

    // A list where an object belongs is a parse error for map, but value just finds no such key
    // and returns undefined.
    server.on("GET", "/x", envelope(QJsonArray{1}));
    EXPECT_EQ(outcomeOf(endpoint().map(*api)), Outcome::parse());
    EXPECT_TRUE(awaitTask(endpoint().value(*api, "token")).isUndefined());

    // Raw: the reply reaches the caller whatever its code.
    server.on("GET", "/x", businessError(7, "M"));
    EXPECT_EQ(awaitTask(endpoint().raw(*api)).data.toObject()["code"].toInt(), 7);

    // Quiet: every failure, an ApiException included, gives the fallback.
    auto longVideo = [&] {
        // The lambda captures nothing and takes the client as a parameter: a capture would sit in
        // the temporary closure, which is gone by the time the returned task is awaited.
        return rest::quiet([](ApiClient& a) -> QCoro::Task<bool> {
            const QJsonValue v = co_await rest::get("/x").rule(rest::prefixed("P: ")).value(a, "longVideo");
            // toBool() would turn the text "yes" into false without complaint; throwing makes a
            // wrong type a failure like the others, to be answered by the fallback.
            if (!v.isBool())
                throw ParseError("longVideo: not a boolean");
            co_return v.toBool();
        }(*api), false);
    };
    // The fallback is false, so a true flag is needed to show that a real value gets through.
    server.on("GET", "/x", envelope(QJsonObject{{"longVideo", true}}));
    EXPECT_TRUE(awaitTask(longVideo()));
    for (const Reply& r : {envelope(QJsonObject{{"longVideo", "yes"}}), businessError(1), reply({}, 401)}) {
        server.on("GET", "/x", r);
        EXPECT_FALSE(awaitTask(longVideo()));
    }
}

TEST_F(EnvelopeTest, QueryKeysKeepOrderBareKeysAndSkipEmptyTexts)
{
    // The null text and the empty optional add no key at all, and addBare writes a key without an
    // equals sign. The remaining keys keep the order of these calls.
    const QueryParameters query = QueryParameters()
                                      .add("paginationNeeded", false)
                                      .add("pageNumber", 1)
                                      .add("pageSize", 20)
                                      .addIfNotEmpty("keyword", QString())
                                      .addIfPresent("rootCommentId", std::optional<qint64>())
                                      .addBare("blockedIdType")
                                      .addBare("blockedId");
    server.on("GET", "/personal/user/idBlocks", envelope(pageOf({})));
    awaitTask(rest::get("/personal/user/idBlocks").query(query).rule(rest::prefixed("P: ")).pageItems<Item>(*api));
    EXPECT_EQ(server.last().query, "paginationNeeded=false&pageNumber=1&pageSize=20&blockedIdType&blockedId");

    // Fixed pieces stay, numbers are decimal, a text value is one segment.
    EXPECT_EQ(rest::path("/contents/", qint64(9007199254740993), "/like"), "/contents/9007199254740993/like");
    // Escaping the slash as %2F keeps "A/B C" from becoming two path segments.
    EXPECT_EQ(rest::path("/stages/", QStringLiteral("A/B C")), "/stages/A%2FB%20C");
}

TEST_F(EnvelopeTest, EndpointBuildsTheRequestItDescribes)
{
    // Matches any method and path, so what is checked below is the recorded request and not the
    // reply.
    server.on("*", "/*", envelope());
    awaitTask(rest::post("/contents/1/like").withoutBody().rule(rest::ignored()).none(*api));
    // withoutBody drops the content type too, whereas the plain post further down is given no body
    // and still sends application/json.
    EXPECT_FALSE(server.last().hasHeader("Content-Type"));
    EXPECT_TRUE(server.last().body.isEmpty());

    awaitTask(rest::post("/personal/user/cancelDelete").rule(rest::ignored()).none(*api));
    EXPECT_EQ(server.last().header("Content-Type"), "application/json");

    awaitTask(rest::put("/p").body(QJsonObject{{"a", 1}}).header("X-Extra", "1").rule(rest::ignored()).none(*api));
    EXPECT_EQ(server.last().method, "PUT");
    EXPECT_EQ(server.last().json(), QJsonValue(QJsonObject{{"a", 1}}));
    EXPECT_EQ(server.last().header("X-Extra"), "1");

    // delete is a C++ keyword, hence the underscore in the name.
    awaitTask(rest::delete_("/d/1").rule(rest::ignored()).none(*api));
    EXPECT_EQ(server.last().method, "DELETE");
}

} // namespace
