// The content area's operations as exchanges with a loopback server: what
// each sends, byte for byte, and what it makes of each kind of answer.
#include "repositories/content_repository.h"

#include "config/app_config.h"
#include "repositories/file_repository.h"

#include "exchange_table.h"
#include "models/help_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// An odd id far above 2^53. At this size a double moves in steps of 256, so an id that passed
// through floating point anywhere between JSON, model and path would come out as a different
// number and the row would fail.
constexpr qint64 kBigId = Q_INT64_C(1790000000000000901);

// Builds a feed item with an id, three times and a title, which is enough for the feed and detail
// rows to parse it. Rows that need a broken or fuller item start from this one and change single
// fields through `extra`.
QJsonObject item(qint64 id, const QJsonObject& extra = {})
{
    // The title carries the id, so item(5) is titled 标题5 and a summary that shows titles also
    // tells which item was read.
    QJsonObject json{{"id", id},
                     {"createTime", "2024-05-01T08:00:00Z"},
                     {"updateTime", "2024-05-01T08:00:00Z"},
                     {"pubTime", "2024-05-01T08:00:00Z"},
                     {"title", QStringLiteral("标题%1").arg(id)}};
    // insert() replaces a key that is already there, so `extra` can spoil a default as well as add
    // a field. item(1, {{"pubTime", "soon"}}) keeps id 1 but has a time that cannot be read, which
    // is how the parse failure rows get their input.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// A root comment whose contentId is fixed at 7. The first-page row asks for the comments of kBigId
// and still expects these to be accepted, so the repository is not expected to compare contentId
// with the content it asked for.
QJsonObject comment(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"createTime", "2024-05-02T08:00:00Z"},
                       {"updateTime", "2024-05-02T08:00:00Z"},
                       {"contentId", 7},
                       {"contentType", "INFO"},
                       {"pubId", QJsonObject{{"userId", 1}}},
                       {"content", QStringLiteral("评论%1").arg(id)},
                       {"likeCount", 0},
                       {"blocked", false},
                       {"deleted", false},
                       {"isRoot", true}};
}

// Makes a summariser that turns a list into one comma-separated string, so that a whole result can
// be compared with a literal in a table row. T has to be named by the caller, while F is deduced.
// An empty list gives "", which is why rows expect Outcome::ok() with "" for an empty page.
template <typename T, typename F> auto joined(F field)
{
    // `field` is captured by value because the returned lambda outlives this call. The list
    // parameter is generic, so the same summariser works for whatever container the operation
    // returns, provided its elements bind to const T&.
    return [field](const auto& list) {
        QStringList parts;
        for (const T& entry : list)
            parts << field(entry);
        return parts.join(',');
    };
}

// Reduces a page to its item ids in order, for example "1,2". Nothing else of the page enters the
// summary, so these rows would not notice a change in its other fields or in the items' titles.
const auto feedIds = [](const Page<FeedItem>& page) {
    return joined<FeedItem>([](const FeedItem& f) { return QString::number(f.id); })(page.items);
};
// Does the same for comments but shows their text. comment(1) and comment(2) give "评论1,评论2", which
// proves both the order and that the content field was read.
const auto commentTexts = [](const Page<CommentModel>& page) {
    return joined<CommentModel>([](const CommentModel& c) { return c.content; })(page.items);
};

// Reply and expected outcome belong together: a 500 is reported as an API error with the server's
// own message and the status. The operation's prefix is not put in front, unlike in business
// errors, so one pair serves operations with different prefixes.
const Reply kServerError = Reply::json(QJsonObject{{"message", "服务繁忙"}}, 500);
const Outcome kServerErrorOutcome = Outcome::api("服务繁忙", 500);
/// A body that is not JSON fails in the client, before any rule reads it.
const Outcome kMalformedOutcome = Outcome::api("服务器返回了非JSON格式的未知错误 (代码: 200)。", 200);

/// The answers of an operation of the shape none under E "P".
QList<Answer> noneAnswers(const QString& prefix)
{
    // Success needs a code that reads as zero, and the string "0" counts as well as the number. A
    // missing code is a failure even when the body is valid JSON, as the row holding just a
    // message shows. The prefix is followed by the server's message, or by 未知错误 when there is
    // none, which also covers an empty body. Malformed JSON and HTTP errors fail earlier and carry
    // no prefix.
    return {
        {envelope(), Outcome::ok(), "done"},
        {Reply::json(QJsonObject{{"code", "0"}}), Outcome::ok(), "done"},
        {businessError(1, "已被删除"), Outcome::business(prefix + "已被删除")},
        {businessError("403"), Outcome::business(prefix + "未知错误")},
        {Reply::json(QJsonObject{{"message", "无权操作"}}), Outcome::business(prefix + "无权操作")},
        {Reply::empty(), Outcome::business(prefix + "未知错误")},
        {Reply::malformedJson(), kMalformedOutcome},
        {kServerError, kServerErrorOutcome},
    };
}

/// The answers of a paged list of feed items under E "P".
QList<Answer> feedPageAnswers(const QString& prefix)
{
    // A successful envelope without data, or with an empty object as data, is read as an empty
    // page rather than an error. What is present must still be well formed: one item with an
    // unreadable time fails the whole page instead of being skipped, and `records` must be an
    // array.
    return {
        {envelope(pageOf({item(1), item(kBigId)})), Outcome::ok(), QStringLiteral("1,%1").arg(kBigId)},
        {envelope(), Outcome::ok(), ""},
        {envelope(QJsonObject{}), Outcome::ok(), ""},
        {businessError(1, "无权查看"), Outcome::business(prefix + "无权查看")},
        {businessError(1), Outcome::business(prefix + "未知错误")},
        {envelope(pageOf({item(1, {{"pubTime", "soon"}})})), Outcome::parse()},
        {envelope(QJsonObject{{"records", "none"}}), Outcome::parse()},
        {Reply::malformedJson(), kMalformedOutcome},
        {kServerError, kServerErrorOutcome},
    };
}

// Adds the two repositories under test to the base fixture. They are rebuilt for each test because
// SetUp runs before each one, so no repository state passes from one test to the next.
class ContentRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // Must come first: the lines below dereference `api` and ask `server` for its address, and
        // both come from the base fixture.
        RepositoryTest::SetUp();
        // Three of the addresses are taken from the loopback server, so requests to them are
        // answered and recorded there. The "ws" and "oss" ones are fixed, because the rows below
        // exchange nothing over them.
        files = std::make_unique<FileRepository>(*api, AppConfig(server.baseUrl(), server.baseUrl(),
                                                                 "ws://127.0.0.1:9/ws", server.baseUrl(),
                                                                 "http://127.0.0.1:9/oss"));
        // Takes *files, so the file repository has to exist before this line.
        repo = std::make_unique<ContentRepository>(*api, *files);
    }
    // Declared before `repo` on purpose. Members are destroyed in reverse order, so `repo` goes
    // first and cannot be left with a reference to a file repository that is already gone.
    std::unique_ptr<FileRepository> files;
    std::unique_ptr<ContentRepository> repo;
};

// Filters that are empty are left out of the query rather than sent with no value: empty strings
// for type and keyword give the same parameters as no arguments. Page size is an argument for some
// lists and fixed for others, 20 for an organisation's contents and 15 for private cases. Private
// cases share their path with the organisation's own contents, and privateCase=true is what tells
// the two requests apart.
TEST_F(ContentRepositoryTest, FeedsAndDetail)
{
    // The text mixes what a query can get wrong: characters outside ASCII, a space, and the
    // separators & and =. Sent raw, the & would end the keyword after its first character and turn
    // the rest into another parameter.
    const QString typedText = QStringLiteral("街&坊 a=1");
    // The UTF-8 bytes of the text, percent-encoded: three bytes for each Chinese character, %26
    // for &, %20 rather than + for the space, and %3D for =.
    const QByteArray typedEncoded = "%E8%A1%97%26%E5%9D%8A%20a%3D1";
    // A row holds a name, the call, then the expected method, path, query, body and content type,
    // and last the answers to try. The call is a lambda because one request is paired with several
    // answers. The recommended feed differs from the other lists: status 201 fails even with code
    // 0, a business error ends as a parse failure without its message, and an empty object as data
    // is not taken as an empty page.
    runRows({
        {"recommended feed",
         [&] { return summarize(repo->getContents(1, 20), feedIds); },
         "GET",
         "/contents/recommendations",
         "paginationNeeded=true&pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         {
             {envelope(pageOf({item(1), item(2)})), Outcome::ok(), "1,2"},
             // HTTP 200 is what counts here, not the envelope's code.
             {Reply::json(QJsonObject{{"code", 1}, {"data", pageOf({item(3)})}}), Outcome::ok(), "3"},
             {envelope(pageOf({})), Outcome::ok(), ""},
             {Reply::json(QJsonObject{{"code", 0}, {"data", pageOf({item(3)})}}, 201),
              Outcome::business("Failed to load content")},
             {businessError(1, "稍后再试"), Outcome::parse()},
             {envelope(QJsonObject{}), Outcome::parse()},
             {envelope(pageOf({QJsonObject{{"id", 1}}})), Outcome::parse()},
             {Reply::malformedJson(), kMalformedOutcome},
             {kServerError, kServerErrorOutcome},
         }},
        {"recommended feed, empty filters",
         [&] { return summarize(repo->getContents(2, 10, QString(), QString()), feedIds); },
         "GET",
         "/contents/recommendations",
         "paginationNeeded=true&pageNumber=2&pageSize=10",
         {},
         std::nullopt,
         {{envelope(pageOf({item(1)})), Outcome::ok(), "1"}}},
        {"search with a typed keyword, help tab",
         [&] { return summarize(repo->getContents(1, 20, QString("HELP"), typedText), feedIds); },
         "GET",
         "/contents/recommendations",
         "paginationNeeded=true&pageNumber=1&pageSize=20&keyword=" + typedEncoded + "&contentType=HELP",
         {},
         std::nullopt,
         {{envelope(pageOf({item(1)})), Outcome::ok(), "1"}}},
        {"detail",
         [&] {
             // Shows id and title together, so the big id is checked in the parsed model as well
             // as in the path. A successful envelope without data gets its own message naming the
             // id, while an empty body falls under the usual prefix with 未知错误. A resource that is
             // an empty object fails the whole item.
             return summarize(repo->getContentDetail(kBigId),
                              [](const FeedItem& f) { return QString::number(f.id) + ":" + f.title; });
         },
         "GET",
         "/contents/1790000000000000901",
         {},
         {},
         std::nullopt,
         {
             {envelope(item(kBigId)), Outcome::ok(), QStringLiteral("%1:标题%1").arg(kBigId)},
             {envelope(), Outcome::business(QStringLiteral("未找到ID为 %1 的内容。").arg(kBigId))},
             {businessError(1, "已下架"), Outcome::business("获取内容详情失败: 已下架")},
             {Reply::empty(), Outcome::business("获取内容详情失败: 未知错误")},
             {envelope("item"), Outcome::parse()},
             {envelope(item(1, {{"resources", QJsonArray{QJsonObject{}}}})), Outcome::parse()},
             {Reply::json(QJsonObject{{"message", "不存在"}}, 404), Outcome::api("不存在", 404)},
         }},
        {"an organisation's contents",
         [&] { return summarize(repo->getContentsByTenantId(9, 2), feedIds); },
         "GET",
         "/contents",
         "paginationNeeded=true&pageNumber=2&pageSize=20&tenantId=9&pubIdType=TENANT",
         {},
         std::nullopt,
         feedPageAnswers("获取租户内容列表失败: ")},
        {"an organisation's contents in one custom category",
         [&] { return summarize(repo->getContentsByTenantId(9, 1, 12), feedIds); },
         "GET",
         "/contents",
         "paginationNeeded=true&pageNumber=1&pageSize=20&tenantId=9&pubIdType=TENANT&customContentCategoryId="
         "12",
         {},
         std::nullopt,
         {{envelope(pageOf({item(1)})), Outcome::ok(), "1"}}},
        {"my contents of every type",
         [&] { return summarize(repo->getPersonalContents(QString(), 1, 20), feedIds); },
         "GET",
         "/personal/user/contents",
         "paginationNeeded=true&pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         feedPageAnswers("获取个人发布内容失败: ")},
        {"my help requests",
         [&] { return summarize(repo->getPersonalContents("HELP", 3, 15), feedIds); },
         "GET",
         "/personal/user/contents",
         "paginationNeeded=true&pageNumber=3&pageSize=15&contentType=HELP",
         {},
         std::nullopt,
         {{envelope(pageOf({item(1)})), Outcome::ok(), "1"}}},
        {"the organisation's own contents",
         [&] { return summarize(repo->getTenantContents(1, 10), feedIds); },
         "GET",
         "/personal/tenant/contents",
         "paginationNeeded=true&pageNumber=1&pageSize=10",
         {},
         std::nullopt,
         feedPageAnswers("获取租户发布内容失败: ")},
        {"private cases",
         [&] { return summarize(repo->getPrivateCases(QString(), 1), feedIds); },
         "GET",
         "/personal/tenant/contents",
         "paginationNeeded=true&pageNumber=1&pageSize=15&privateCase=true",
         {},
         std::nullopt,
         feedPageAnswers("获取个案列表失败: ")},
        {"private cases found by a typed keyword",
         [&] { return summarize(repo->getPrivateCases(typedText, 2), feedIds); },
         "GET",
         "/personal/tenant/contents",
         "paginationNeeded=true&pageNumber=2&pageSize=15&privateCase=true&keyword=" + typedEncoded,
         {},
         std::nullopt,
         {{envelope(pageOf({item(1)})), Outcome::ok(), "1"}}},
        {"article categories",
         [&] {
             // Joins code and name so that the fallbacks are visible. A category with just an id
             // gives ":未命名分类", meaning an empty code and a default name. The id has no fallback:
             // an entry without one fails the list, and so does a page object where an array is
             // expected.
             return summarize(repo->getInfoCategories(), joined<InfoCategory>([](const InfoCategory& c) {
                                  return c.code + ":" + c.name;
                              }));
         },
         "GET",
         "/content/info/categories/0/children",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{QJsonObject{{"id", 1}, {"code", "NEWS"}, {"name", "新闻"}},
                                  QJsonObject{{"id", 2}}}),
              Outcome::ok(), "NEWS:新闻,:未命名分类"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取资讯分类失败: M")},
             {envelope(pageOf({})), Outcome::parse()},
             {envelope(QJsonArray{QJsonObject{{"name", "新闻"}}}), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
    });
}

// Optional values are left out of the request instead of being sent empty: no rootCommentId for
// the first page of comments, no repliedCommentId for a plain comment, no content for a report
// without explanation. Undoing a like or a favourite is a DELETE on a path of its own, not on the
// one that set it. Blocking goes through the organisation's path, while deleting acts on the
// content itself.
TEST_F(ContentRepositoryTest, CommentsReactionsAndModeration)
{
    // The "reply" row expects kBigId in the body as plain digits, since exponent form or a rounded
    // number would name another comment. The text with quotation marks checks that they are
    // escaped inside the JSON string. The like and favourite rows and their reversals send no body
    // and state an empty content type.
    runRows({
        {"comments, first page",
         [&] { return summarize(repo->getComments(kBigId), commentTexts); },
         "GET",
         "/contents/1790000000000000901/comments",
         "pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         {
             {envelope(pageOf({comment(1), comment(2)})), Outcome::ok(), "评论1,评论2"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取评论列表失败: M")},
             {businessError(2), Outcome::business("获取评论列表失败: 未知错误")},
             {envelope(pageOf({QJsonObject{{"id", 1}}})), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"replies under a comment",
         [&] { return summarize(repo->getComments(7, 2, 11), commentTexts); },
         "GET",
         "/contents/7/comments",
         "pageNumber=2&pageSize=20&rootCommentId=11",
         {},
         std::nullopt,
         {{envelope(pageOf({comment(3)})), Outcome::ok(), "评论3"}}},
        {"comment",
         [&] { return done(repo->addComment(7, "说得好 \"真的\"")); },
         "POST",
         "/contents/7/comments",
         {},
         R"({"content":"说得好 \"真的\""})",
         QByteArray("application/json"),
         noneAnswers("评论失败: ")},
        {"reply",
         [&] { return done(repo->addComment(7, "同意", kBigId)); },
         "POST",
         "/contents/7/comments",
         {},
         R"({"content":"同意","repliedCommentId":1790000000000000901})",
         std::nullopt,
         {{envelope(), Outcome::ok(), "done"}}},
        {"like",
         [&] { return done(repo->likeContent(kBigId)); },
         "POST",
         "/contents/1790000000000000901/like",
         {},
         {},
         QByteArray(),
         noneAnswers("点赞失败: ")},
        {"unlike",
         [&] { return done(repo->unlikeContent(7)); },
         "DELETE",
         "/contents/7/cancelLike",
         {},
         {},
         QByteArray(),
         noneAnswers("取消点赞失败: ")},
        {"favourite",
         [&] { return done(repo->favoriteContent(7)); },
         "POST",
         "/contents/7/collect",
         {},
         {},
         QByteArray(),
         noneAnswers("收藏失败: ")},
        {"unfavourite",
         [&] { return done(repo->unfavoriteContent(7)); },
         "DELETE",
         "/contents/7/cancelCollect",
         {},
         {},
         QByteArray(),
         noneAnswers("取消收藏失败: ")},
        {"report with an explanation",
         [&] { return done(repo->reportContent(7, "SPAM", "广告")); },
         "POST",
         "/contents/7/report",
         {},
         R"({"type":"SPAM","content":"广告"})",
         std::nullopt,
         noneAnswers("举报内容失败: ")},
        {"report without one",
         [&] { return done(repo->reportContent(7, "SPAM")); },
         "POST",
         "/contents/7/report",
         {},
         R"({"type":"SPAM"})",
         std::nullopt,
         {{envelope(), Outcome::ok(), "done"}}},
        {"block",
         [&] { return done(repo->blockContent(7)); },
         "POST",
         "/personal/tenant/contents/7/block",
         {},
         {},
         std::nullopt,
         noneAnswers("屏蔽内容失败: ")},
        {"delete",
         [&] { return done(repo->deleteContent(7)); },
         "DELETE",
         "/contents/7",
         {},
         {},
         std::nullopt,
         noneAnswers("删除内容失败: ")},
    });
}

// A help request as it appears in lists. It has no contentId and no stage, so it doubles as the
// bad answer in the "help detail" row, where helpItem(3) must end in a parse failure.
QJsonObject helpItem(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"createTime", "2024-05-01T08:00:00Z"},
                       {"updateTime", "2024-05-01T08:00:00Z"},
                       {"content", QStringLiteral("求助%1").arg(id)}};
}

// The detail form, with contentId and stage added. `id` and `contentId` differ, so code that mixed
// up the help's id with that of the content item would show a wrong number.
QJsonObject helpDetail(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"createTime", "2024-05-01T08:00:00Z"},
                       {"updateTime", "2024-05-01T08:00:00Z"},
                       {"contentId", 70},
                       {"content", QStringLiteral("详情%1").arg(id)},
                       {"stage", "IN_PROGRESS"}};
}

// Starts from the shared process record and sets the type, because the type is what the "process
// records" row shows as its result.
QJsonObject processItem(qint64 id)
{
    QJsonObject item = processItemJson(id);
    // insert() overwrites a type that the shared JSON may already have, so the expected "NORMAL"
    // does not depend on that helper.
    item.insert("type", "NORMAL");
    return item;
}

// Covers the life of a help request: publishing, finding, accepting, recording progress, assigning
// and signing. Accepting is a POST to the same path whose GET lists the process instances, so the
// method alone separates the two.
TEST_F(ContentRepositoryTest, HelpRequestsAndTheirProcessing)
{
    const auto helpContents = joined<HelpItemModel>([](const HelpItemModel& h) { return h.content; });
    // Shows the stage next to the text, as in "详情3:IN_PROGRESS", because the stage is part of what
    // sets a detail apart from a list entry.
    const auto detailOf = [](const HelpItemDetailModel& h) { return h.content + ":" + h.stage; };
    // Resources, tags, publiclyAccessible, pubType and designatedTenants are not set here, yet the
    // expected body contains them as [], [], true, "PUBLIC" and []. A change to those defaults
    // therefore shows up in the "publish a help request" row.
    HelpPostModel help;
    help.categoryCode = "ELDERLY";
    help.content = "陪同就医";
    help.pubAdCode = "AS156-810000";
    help.pubUserContact = "+85260000001";
    help.contactDetailAddress = "栖谷道 1 号";
    // An absent community is still sent, as an empty string. That differs from the optional texts
    // of reports and status updates, whose keys are dropped when there is no value.
    help.contactAddrCommunity = std::nullopt;
    help.pubCity = "810000";

    // For the stage "A&B=C" the query must hold A%26B%3DC while the error message keeps the stage
    // as it was given, so encoding may touch the request and not the text shown. A list fails as a
    // whole if one entry is not an object, as with the stray 2 after a valid help request.
    runRows({
        {"help categories",
         [&] {
             return summarize(repo->getHelpCategories(),
                              joined<HelpCategoryModel>([](const HelpCategoryModel& c) {
                                  // The sign shows the flag, so one string checks both fields. An
                                  // entry with just a code gives "未知分类-": a default name, and
                                  // disabled when the flag is missing. A flag of the wrong type,
                                  // such as "yes", is a parse failure and is not taken as true.
                                  return c.name + (c.enabled ? "+" : "-");
                              }));
         },
         "GET",
         "/content/help/categories",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{QJsonObject{{"code", "A"}, {"name", "长者"}, {"enabled", true}},
                                  QJsonObject{{"code", "B"}}}),
              Outcome::ok(), "长者+,未知分类-"},
             {businessError(1, "M"), Outcome::business("获取求助分类失败: M")},
             {envelope(QJsonArray{QJsonObject{{"enabled", "yes"}}}), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"publish a help request",
         [&] { return done(repo->publishHelp(help)); },
         "POST",
         "/content/helps",
         {},
         R"({"categoryCode":"ELDERLY","content":"陪同就医","resources":[],"tags":[],"publiclyAccessible":true,)"
         R"("pubAdCode":"AS156-810000","pubType":"PUBLIC","designatedTenants":[],"pubUserContact":"+85260000001",)"
         R"("pubCity":"810000","contactAddrCommunity":"","contactDetailAddress":"栖谷道 1 号"})",
         QByteArray("application/json"),
         noneAnswers("发布求助失败: ")},
        {"help detail",
         [&] { return summarize(repo->getHelpDetail(kBigId), detailOf); },
         "GET",
         "/content/helps/1790000000000000901",
         {},
         {},
         std::nullopt,
         {
             {envelope(helpDetail(kBigId)), Outcome::ok(), QStringLiteral("详情%1:IN_PROGRESS").arg(kBigId)},
             {envelope(), Outcome::business(QStringLiteral("未找到ID为 %1 的求助信息。").arg(kBigId))},
             {businessError(1, "M"), Outcome::business("获取求助详情失败: M")},
             {envelope(helpItem(3)), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"candidate help requests",
         [&] { return summarize(repo->getHelpsAsCandidate(), helpContents); },
         "GET",
         "/content/helps",
         "userRole=CANDIDATE",
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{helpItem(1), helpItem(2)}), Outcome::ok(), "求助1,求助2"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取待处理求助列表失败: M")},
             {envelope(QJsonArray{QJsonObject{{"id", 1}}}), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"help requests by stage",
         [&] { return summarize(repo->getHelpsByStage("IN_PROGRESS"), helpContents); },
         "GET",
         "/content/helps",
         "userRole=PROCESSOR&stage=IN_PROGRESS",
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{helpItem(1)}), Outcome::ok(), "求助1"},
             {businessError(1, "M"), Outcome::business("根据阶段[IN_PROGRESS]获取求助列表失败: M")},
             {envelope(QJsonArray{helpItem(1), 2}), Outcome::parse()},
         }},
        {"help requests by a stage that needs encoding",
         [&] { return summarize(repo->getHelpsByStage("A&B=C"), helpContents); },
         "GET",
         "/content/helps",
         "userRole=PROCESSOR&stage=A%26B%3DC",
         {},
         std::nullopt,
         {{businessError(1, "M"), Outcome::business("根据阶段[A&B=C]获取求助列表失败: M")}}},
        {"accept a help request",
         [&] { return done(repo->acceptHelp(3)); },
         "POST",
         "/content/helps/3/processInstances",
         {},
         {},
         std::nullopt,
         noneAnswers("接受求助失败: ")},
        {"process instances",
         [&] {
             // The answer is a page here, unlike the plain arrays of the help lists, although the
             // request carries no page parameters. Missing data is read as no instances, while an
             // instance without its times fails to parse.
             return summarize(repo->getProcessInstances(3), joined<ProcessInstanceModel>([](const auto& p) {
                                  return QString::number(p.id);
                              }));
         },
         "GET",
         "/content/helps/3/processInstances",
         {},
         {},
         std::nullopt,
         {
             {envelope(pageOf({QJsonObject{{"id", 4},
                                           {"createTime", "2024-05-01T08:00:00Z"},
                                           {"updateTime", "2024-05-01T08:00:00Z"}}})),
              Outcome::ok(), "4"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取处理实例列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", 4}}})), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"process records",
         [&] {
             // The role is passed on as userRole in the query. In the rows that add a record, an
             // empty file list still sends "resources":[], and the type is NORMAL unless the
             // caller names another, such as FINISH for the closing record.
             return summarize(repo->getProcessInstanceItems(3, 4, "PUBLISHER"),
                              joined<ProcessInstanceItemModel>([](const auto& p) { return p.type; }));
         },
         "GET",
         "/content/helps/3/processInstances/4/items",
         "userRole=PUBLISHER",
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{processItem(5)}), Outcome::ok(), "NORMAL"},
             {businessError(1, "M"), Outcome::business("获取处理记录列表失败: M")},
             {envelope(QJsonArray{QJsonObject{{"id", 5}}}), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"a process record without files",
         [&] { return done(repo->addProcessInstanceItem(3, 4, "已上门探访", {})); },
         "POST",
         "/content/helps/3/processInstances/4/items",
         {},
         R"({"type":"NORMAL","content":"已上门探访","resources":[]})",
         std::nullopt,
         noneAnswers("添加处理记录失败: ")},
        {"the closing record",
         [&] { return done(repo->addProcessInstanceItem(3, 4, "完成", {}, "FINISH")); },
         "POST",
         "/content/helps/3/processInstances/4/items",
         {},
         R"({"type":"FINISH","content":"完成","resources":[]})",
         std::nullopt,
         {{envelope(), Outcome::ok(), "done"}}},
        {"a record's status",
         [&] { return done(repo->updateProcessInstanceItemStatus(3, 4, 5, "ACCEPTED")); },
         "PUT",
         "/content/helps/3/processInstances/4/items/5",
         {},
         R"({"toStatus":"ACCEPTED","resources":[]})",
         std::nullopt,
         noneAnswers("更新处理状态失败: ")},
        {"a record's status with a text",
         [&] {
             // With a text the body gains a content key; in the row before, without one, the key
             // is absent. Both send an empty resources array.
             return done(repo->updateProcessInstanceItemStatus(3, 4, 5, "REJECTED", QString("资料不全")));
         },
         "PUT",
         "/content/helps/3/processInstances/4/items/5",
         {},
         R"({"toStatus":"REJECTED","resources":[],"content":"资料不全"})",
         std::nullopt,
         {{envelope(), Outcome::ok(), "done"}}},
        {"assign a processor",
         [&] { return done(repo->assignProcessor(3, 4, 5, kBigId)); },
         "POST",
         "/content/helps/3/processInstances/4/items/5/processors",
         {},
         R"({"processorId":1790000000000000901})",
         std::nullopt,
         noneAnswers("指派处理人失败: ")},
        {"signature tasks",
         [&] {
             // Tasks are looked up by the record's id alone, without the help or instance id in
             // the path. Submitting then uses the task's own id, 8 in the last row, and puts the
             // signature text into the body unchanged.
             return summarize(repo->getSignatureTasks(5),
                              joined<SignatureTask>([](const SignatureTask& t) { return t.signIdType; }));
         },
         "GET",
         "/content/helps/processInstanceItems/5/signs/items",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{signatureTaskJson(8)}), Outcome::ok(), "PUBLISHER"},
             {businessError(1, "M"), Outcome::business("获取签字任务列表失败: M")},
             {envelope(QJsonArray{QJsonObject{{"id", 8}}}), Outcome::parse()},
             {kServerError, kServerErrorOutcome},
         }},
        {"submit a signature",
         [&] { return done(repo->submitSignature("iVBORw0KGgo=", 8)); },
         "PUT",
         "/content/helps/sign/items/8",
         {},
         R"({"signContent":"iVBORw0KGgo="})",
         QByteArray("application/json"),
         noneAnswers("提交签名失败: ")},
    });
}

// Written out instead of as a table row because the operation makes two requests, the second
// depending on the first's answer: it fetches the content item, takes actualContentId from it,
// then fetches that help request.
TEST_F(ContentRepositoryTest, HelpDetailFromAContentItemFollowsItsActualContentId)
{
    // actualContentId arrives as the string "3", so the operation has to turn it into a number
    // before it can build the path /content/helps/3.
    server.on("GET", "/contents/70", envelope(item(70, {{"contentType", "HELP"}, {"actualContentId", "3"}})));
    // A help item without actualContentId. Its type alone is not enough, since there is no id to
    // follow.
    server.on("GET", "/contents/71", envelope(item(71, {{"contentType", "HELP"}})));
    server.on("GET", "/contents/72", businessError(1, "已下架"));
    // Text from the server never becomes a path: only a whole number is an id.
    server.on("GET", "/contents/73", envelope(item(73, {{"actualContentId", "3/../../login"}})));
    // The one help request the server knows. It also matters for content 73: reading just the
    // leading digit of that value would give 3 and find a valid answer here.
    server.on("GET", "/content/helps/3", envelope(helpDetail(3)));

    std::optional<HelpItemDetailModel> detail;
    EXPECT_EQ(outcomeOf(repo->getHelpDetailFromContent(70), &detail), Outcome::ok());
    // Stops the test if nothing was returned, because the next line dereferences the optional.
    ASSERT_TRUE(detail);
    // The id must be that of the help request, 3, and not the 70 that was asked for.
    EXPECT_EQ(detail->id, 3);
    // One request for the content item and one for the help request, with no repeats.
    EXPECT_EQ(server.requests().size(), 2);

    EXPECT_EQ(outcomeOf(repo->getHelpDetailFromContent(71)),
              Outcome::business("该内容 (ID: 71) 不是有效的求助，或缺少 actualContentId。"));
    // A failure of the first step is passed on with the message of the detail operation, not
    // replaced by the one about a missing actualContentId.
    EXPECT_EQ(outcomeOf(repo->getHelpDetailFromContent(72)), Outcome::business("获取内容详情失败: 已下架"));
    // Empties the log of the three earlier calls, so that the count below covers the call for
    // content 73 alone.
    server.clearRequests();
    EXPECT_EQ(outcomeOf(repo->getHelpDetailFromContent(73)),
              Outcome::business("该内容 (ID: 73) 不是有效的求助，或缺少 actualContentId。"));
    // Just the content item was fetched. The error text alone would not prove that no second
    // request had gone out before it was returned.
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
