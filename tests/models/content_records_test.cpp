/*
 * Checks how content records (feed items, comments, categories, navigation entries) are read from
 * JSON: which keys may be missing and what then stands in, which wrong types are tolerated and
 * which raise ParseError. The feed tests lay a few keys over a smallest valid object, while the
 * comment tests remove or spoil keys of one full literal, so that each outcome can be traced to a
 * single change. Other tests cover copyWith, which must change only the named values, and the
 * written form of a navigation entry.
 */
#include "models/content/comment_model.h"
#include "models/content/feed_item.h"
#include "models/content/info_category.h"
#include "models/content/navigation_item.h"
#include "models/support/parse_error.h"

#include "json_fixture.h"

#include <QJsonObject>

using namespace nestvale;
using nestvale::test::obj;
using nestvale::test::written;

namespace {

/// The four keys a content item cannot do without, plus `extra`.
QJsonObject minimalItem(const QJsonObject& extra = {})
{
    QJsonObject item{{"id", 7},
                     {"createTime", "2024-05-01T08:00:00Z"},
                     {"updateTime", "2024-05-01T09:00:00Z"},
                     {"pubTime", "2024-05-01T08:30:00Z"}};
    // Inserting a key that is already present replaces its value, so a case can also spoil one of
    // the four base keys, for instance with a null pubTime.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item.insert(it.key(), it.value());
    return item;
}

TEST(FeedItemTest, AMinimalItemTakesEveryDefault)
{
    const FeedItem f = FeedItem::fromJson(minimalItem());
    EXPECT_EQ(f.id, 7);
    EXPECT_EQ(f.pubTime, QDateTime::fromString("2024-05-01T08:30:00Z", Qt::ISODate));
    EXPECT_EQ(f.title, "");
    EXPECT_EQ(f.content, "");
    EXPECT_EQ(f.contentType, "INFO");
    EXPECT_EQ(f.status, "DRAFT");
    // Adding the five counters gives one check for all of them: a single non-zero default would
    // show in the sum.
    EXPECT_EQ(f.viewCount + f.likeCount + f.collectCount + f.commentCount + f.shareCount, 0);
    EXPECT_FALSE(f.isLiked);
    EXPECT_FALSE(f.isFavorited);
    // Each operand tests for presence only, so the expectation fails as soon as one of the five
    // holds a value.
    EXPECT_FALSE(f.pubId || f.publisherProfile || f.subtype || f.actualContentId || f.deadline);
    EXPECT_TRUE(f.resources.isEmpty());
}

TEST(FeedItemTest, ReadsAFullItem)
{
    // Both long ids are odd and far above 2^53, where a double can no longer tell neighbouring
    // integers apart. They come out exact only if no step of the reading goes through floating
    // point.
    const FeedItem f = FeedItem::fromJson(obj(R"({
        "id": 1790000000000000901, "createTime": "2024-05-01T08:00:00Z", "updateTime": "2024-05-01T09:00:00Z",
        "pubTime": "2024-05-01T08:30:00+08:00", "title": "T", "content": "C", "contentType": "QUESTIONNAIRE",
        "subtype": "VIDEO", "categoryId": 3, "status": "PUBLISHED", "viewCount": 10, "likeCount": 4,
        "collectCount": 2, "commentCount": 1, "shareCount": 0, "pubIp": "203.0.113.9", "isLiked": true,
        "isFavorited": true, "helpId": 5, "actualContentId": 1790000000000000777,
        "deadline": "2024-06-01T00:00:00Z",
        "pubId": {"idType": "TENANT", "userId": 1, "tenantId": 2, "tenantName": "栖谷", "tenantAvatarUri": "/a.png"},
        "publisherProfile": {"id": 1, "nickname": "陈大文"},
        "resources": [{"type": "VIDEO", "uri": "/v.mp4"}, {"type": "IMAGE", "uri": "/c.png", "isCoverImage": true}]
    })"));
    EXPECT_EQ(f.id, Q_INT64_C(1790000000000000901));
    EXPECT_EQ(f.actualContentId, Q_INT64_C(1790000000000000777));
    // The text carries a +08:00 offset, so 08:30 there is 00:30 UTC on the same day. Dropping the
    // offset would shift the time by eight hours.
    EXPECT_EQ(f.pubTime.toUTC(), QDateTime::fromString("2024-05-01T00:30:00Z", Qt::ISODate));
    // ASSERT ends the test here when there is no publisher; with EXPECT the next lines would
    // dereference an empty value.
    ASSERT_TRUE(f.pubId);
    EXPECT_EQ(f.pubId->idType, "TENANT");
    EXPECT_EQ(f.pubId->tenantId, 2);
    // The publisher object has no userNickname, and the field stays unset instead of becoming an
    // empty string.
    EXPECT_EQ(f.pubId->userNickname, std::nullopt);
    ASSERT_TRUE(f.publisherProfile);
    EXPECT_EQ(f.publisherProfile->nickname, "陈大文");
    ASSERT_EQ(f.resources.size(), 2);
    ASSERT_TRUE(f.coverImage());
    // The marked image is the second resource, which shows that the cover is found by isCoverImage
    // and not by position.
    EXPECT_EQ(f.coverImage()->uri, "/c.png");
    EXPECT_TRUE(f.deadline);
}

TEST(FeedItemTest, LenientAndStrictKeys)
{
    struct Case
    {
        // The overlay put on the minimal item. The last two fields matter only when parses is
        // true; their defaults say that no content id and no publisher come out.
        QJsonObject extra;
        bool parses;
        std::optional<qint64> actualContentId = std::nullopt;
        bool hasPublisher = false;
    };
    // Two keys are lenient. actualContentId takes 42 or "42", and other text, a boolean or a
    // fraction leaves it unset. pubId gives no publisher unless it is an object, and even an empty
    // object counts as one. The other keys here throw on a wrong type, and so does a resource
    // without a uri.
    const QList<Case> cases = {
        {{{"actualContentId", 42}}, true, 42},
        {{{"actualContentId", "42"}}, true, 42},
        {{{"actualContentId", "4x2"}}, true},
        {{{"actualContentId", true}}, true},
        {{{"actualContentId", 4.5}}, true},
        {{{"pubId", "USER"}}, true},
        {{{"pubId", 3}}, true},
        {{{"pubId", QJsonObject{}}}, true, std::nullopt, true},
        {{{"publisherProfile", "陈大文"}}, false},
        {{{"likeCount", "4"}}, false},
        {{{"isLiked", 1}}, false},
        {{{"resources", QJsonArray{"/a.png"}}}, false},
        {{{"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}}}}}, false},
        {{{"deadline", "tomorrow"}}, false},
        {{{"pubTime", QJsonValue::Null}}, false},
        {{{"id", "7"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.extra).toJson(QJsonDocument::Compact).toStdString());
        if (!c.parses) {
            EXPECT_THROW(FeedItem::fromJson(minimalItem(c.extra)), ParseError);
            continue;
        }
        const FeedItem f = FeedItem::fromJson(minimalItem(c.extra));
        EXPECT_EQ(f.actualContentId, c.actualContentId);
        EXPECT_EQ(f.pubId.has_value(), c.hasPublisher);
    }
    // An overlay can add or replace a key but not take one away, so the missing pubTime needs its
    // own case next to the null one in the table.
    QJsonObject noPubTime = minimalItem();
    noPubTime.remove("pubTime");
    EXPECT_THROW(FeedItem::fromJson(noPubTime), ParseError);
}

TEST(FeedItemTest, CoverImageIsOnlyAMarkedResource)
{
    // Two images without a mark: the first one must not be used as a fallback cover.
    const FeedItem f = FeedItem::fromJson(
        minimalItem({{"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", "/a.png"}},
                                              QJsonObject{{"type", "IMAGE"}, {"uri", "/b.png"}}}}}));
    EXPECT_EQ(f.resources.size(), 2);
    EXPECT_FALSE(f.coverImage());
}

TEST(FeedItemTest, CopyWithReplacesOnlyWhatItIsGiven)
{
    const FeedItem f =
        FeedItem::fromJson(minimalItem({{"likeCount", 4},
                                        {"collectCount", 2},
                                        {"pubId", QJsonObject{{"userId", 1}}},
                                        {"resources", QJsonArray{QJsonObject{{"uri", "/a.png"}}}}}));
    // Members left out of the braces mean "keep". Setting isLiked does not move likeCount, which
    // stays at 4, so a caller that wants both changed has to pass both.
    const FeedItem liked = f.copyWith({.isLiked = true});
    EXPECT_TRUE(liked.isLiked);
    EXPECT_EQ(liked.likeCount, 4);
    EXPECT_EQ(liked.copyWith({.isLiked = false}), f);

    // Designated initialisers must follow the order in which the struct declares its members, so
    // these names cannot be reordered freely.
    const FeedItem kept = f.copyWith({.collectCount = 3, .isFavorited = true, .likeCount = 5});
    EXPECT_EQ(kept.collectCount, 3);
    EXPECT_TRUE(kept.isFavorited);
    EXPECT_EQ(kept.likeCount, 5);
    EXPECT_FALSE(kept.isLiked);
    EXPECT_EQ(kept.pubId, f.pubId);
    EXPECT_EQ(kept.resources, f.resources);
}

// Reply 11 embeds comment 10, which it answers. The outer pubId has no idType, and only the
// embedded comment has a replyCount, so the test can see defaults and values side by side.
const char* kComment = R"({
    "id": 11, "createTime": "2024-05-02T08:00:00Z", "updateTime": "2024-05-02T08:00:00Z", "contentId": 7,
    "contentType": "INFO", "rootCommentId": 10, "repliedCommentId": 10,
    "pubId": {"userId": 1, "userNickname": "陈大文"}, "content": "同意", "likeCount": 0,
    "blocked": false, "deleted": false, "isRoot": false,
    "repliedComment": {
        "id": 10, "createTime": "2024-05-01T08:00:00Z", "updateTime": "2024-05-01T08:00:00Z", "contentId": 7,
        "contentType": "INFO", "pubId": {"userId": 2}, "content": "好活动", "likeCount": 3, "replyCount": 1,
        "blocked": false, "deleted": false, "isRoot": true
    }
})";

TEST(CommentModelTest, ReadsANestedReplyAndStartsWithoutLoadedReplies)
{
    const CommentModel c = CommentModel::fromJson(obj(kComment));
    EXPECT_EQ(c.id, 11);
    EXPECT_EQ(c.rootCommentId, 10);
    EXPECT_FALSE(c.isRoot);
    // The JSON gives no idType here, so this is the default.
    EXPECT_EQ(c.pubId.idType, "USER");
    EXPECT_EQ(c.replyCount, std::nullopt);
    ASSERT_TRUE(c.repliedComment);
    EXPECT_EQ(c.repliedComment->content, "好活动");
    EXPECT_EQ(c.repliedComment->replyCount, 1);
    EXPECT_FALSE(c.repliedComment->repliedComment);
    EXPECT_TRUE(c.replies.isEmpty());

    const CommentModel parent = *c.repliedComment;
    // The braces are the new reply list: {c} attaches one reply to the parent, and {} below
    // empties the list again, which must give back a comment equal to the original parent.
    const CommentModel withReplies = parent.copyWith({c});
    ASSERT_EQ(withReplies.replies.size(), 1);
    EXPECT_EQ(withReplies.replies[0], c);
    EXPECT_EQ(withReplies.copyWith({}), parent);
    // Equality looks into the embedded comment, not at its address.
    EXPECT_EQ(CommentModel::fromJson(obj(kComment)), c);
}

TEST(CommentModelTest, RequiredKeysAndTypes)
{
    const QJsonObject full = obj(kComment).toObject();
    // rootCommentId and repliedCommentId are not listed because they may be absent: the embedded
    // comment has neither and still parses.
    for (const char* key : {"id", "createTime", "updateTime", "contentId", "contentType", "pubId", "content",
                            "likeCount", "blocked", "deleted", "isRoot"}) {
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_THROW(CommentModel::fromJson(missing), ParseError) << key;
    }
    // Unlike in a feed item, a pubId that is text is an error here. The optional keys are strict
    // too: repliedComment and replyCount may be missing, but not of the wrong type.
    for (const auto& [key, value] : QList<QPair<QString, QJsonValue>>{
             {"pubId", "陈大文"}, {"repliedComment", "10"}, {"likeCount", 1.5}, {"replyCount", "1"}}) {
        QJsonObject wrong = full;
        wrong.insert(key, value);
        EXPECT_THROW(CommentModel::fromJson(wrong), ParseError) << key.toStdString();
    }
    QJsonObject badNested = full;
    // toObject returns a copy, so the shortened comment has to be inserted again before the outer
    // object changes. The embedded comment must meet the same requirements as the outer one.
    QJsonObject nested = full.value("repliedComment").toObject();
    nested.remove("pubId");
    badNested.insert("repliedComment", nested);
    EXPECT_THROW(CommentModel::fromJson(badNested), ParseError);
}

TEST(InfoCategoryTest, DefaultsAndChecksUnkeptKeys)
{
    const InfoCategory c = InfoCategory::fromJson(obj(R"({"id": 4})"));
    EXPECT_EQ(c.name, "未命名分类");
    EXPECT_EQ(c.code, "");
    // sort is accepted but has no place in the expected record. The loop below shows that its type
    // is checked all the same: "2" as text throws.
    EXPECT_EQ(InfoCategory::fromJson(obj(R"({"id": 4, "name": "社区", "code": "COMMUNITY", "sort": 2})")),
              (InfoCategory{4, "社区", "COMMUNITY"}));
    for (const char* json : {R"({"name": "社区"})", R"({"id": 4, "sort": "2"})",
                             R"({"id": 4, "parentId": "0"})", R"({"id": 4, "description": 1})"})
        EXPECT_THROW(InfoCategory::fromJson(obj(json)), ParseError) << json;
}

TEST(NavigationItemTest, RoundTripsAndRequiresEveryKey)
{
    const NavigationItem tab{"custom_12", "活动花絮", true, true};
    // The exact text is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(written(tab.toJson()),
              R"({"id":"custom_12","name":"活动花絮","isVisible":true,"isCustom":true})");
    EXPECT_EQ(NavigationItem::fromJson(json::toQt(tab.toJson())), tab);
    const NavigationItem hidden = tab.copyWith(false);
    EXPECT_FALSE(hidden.isVisible);
    EXPECT_EQ(hidden.copyWith(true), tab);
    // In turn: isCustom is missing, id is a number, and isVisible is the text "true", which is not
    // taken for a boolean.
    for (const char* json : {R"({"id": "a", "name": "n", "isVisible": true})",
                             R"({"id": 1, "name": "n", "isVisible": true, "isCustom": false})",
                             R"({"id": "a", "name": "n", "isVisible": "true", "isCustom": false})"})
        EXPECT_THROW(NavigationItem::fromJson(obj(json)), ParseError) << json;
}

} // namespace
