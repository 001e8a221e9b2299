// The values a content card derives from its item, on a fixed clock.
#include "features/content/feed_card_presenter.h"

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::feedcard;

namespace {

// Builds a publisher in which an argument left out means an absent field and "" means a field that
// is present but empty, a difference the avatar rules depend on. The presenter functions tested
// here get everything they need as arguments, including the current time and the object store
// base, so the tests need no server, session or real clock. Most tests are tables of inputs and
// exact results.
PubId publisher(std::optional<QString> nickname, std::optional<QString> tenantName,
                std::optional<QString> userAvatar = {}, std::optional<QString> tenantAvatar = {})
{
    PubId pub;
    pub.userNickname = std::move(nickname);
    pub.tenantName = std::move(tenantName);
    pub.userAvatarUri = std::move(userAvatar);
    pub.tenantAvatarUri = std::move(tenantAvatar);
    return pub;
}

// A missing publisher and a publisher without names are worded differently: "匿名用户" for the first,
// "未知用户" for the second. The nickname goes before the organisation's name.
TEST(FeedCardPresenterTest, PublisherNames)
{
    EXPECT_EQ(publisherName(std::nullopt), "匿名用户");
    EXPECT_EQ(publisherName(publisher({}, {})), "未知用户");
    EXPECT_EQ(publisherName(publisher({}, "街坊服务社")), "街坊服务社");
    EXPECT_EQ(publisherName(publisher("阿明", "街坊服务社")), "阿明");
}

// One avatar is chosen first and only then turned into an address. A path is joined to the base
// with exactly one slash, whether or not it starts with one; an http address stays as it is;
// another scheme gives an empty string.
TEST(FeedCardPresenterTest, AvatarAddresses)
{
    const QString base = QStringLiteral("https://oss.example");
    struct Case
    {
        const char* name;
        std::optional<PubId> pub;
        QString address;
    };
    const QList<Case> cases{
        {"no publisher", std::nullopt, ""},
        {"no avatar", publisher("a", {}), ""},
        {"empty user avatar, no tenant avatar", publisher("a", {}, ""), ""},
        // An empty user avatar is still the chosen one: the organisation's is not looked at.
        {"empty user avatar beside a tenant avatar", publisher("a", {}, "", "t.png"), ""},
        {"leading slash", publisher("a", {}, "/avatars/1.png"), "https://oss.example/avatars/1.png"},
        {"no leading slash", publisher("a", {}, "avatars/1.png"), "https://oss.example/avatars/1.png"},
        {"full address", publisher("a", {}, "http://cdn.example/1.png"), "http://cdn.example/1.png"},
        {"tenant avatar", publisher({}, "t", {}, "logos/t.png"), "https://oss.example/logos/t.png"},
        // Another scheme is never loaded, neither as it is nor under the object store.
        {"other scheme", publisher("a", {}, "file:///etc/passwd"), ""},
        {"other scheme of the organisation", publisher({}, "t", {}, "qrc:/icons/a.png"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(avatarAddress(c.pub, base), c.address);
    }
}

// The place name comes first, then the bare address, then a fixed text, so the result is never
// empty in these cases.
TEST(FeedCardPresenterTest, PlaceTexts)
{
    EXPECT_EQ(placeText(QStringLiteral("深圳市"), QStringLiteral("1.2.3.4")), "深圳市");
    EXPECT_EQ(placeText(std::nullopt, QStringLiteral("1.2.3.4")), "1.2.3.4");
    EXPECT_EQ(placeText(std::nullopt, std::nullopt), "未知地点");
}

TEST(FeedCardPresenterTest, RelativeTimesOnAFixedClock)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate);
    struct Case
    {
        qint64 secondsAgo;
        QString text;
    };
    const QList<Case> cases{
        {-3600, "少于一分钟 前"}, // in the future
        {0, "少于一分钟 前"},       {44, "少于一分钟 前"},
        {45, "约1分钟 前"},         {89, "约1分钟 前"},
        {120, "2 分 前"},           {44 * 60 + 40, "45 分 前"},
        {45 * 60, "约1小时 前"},    {3 * 3600, "约 3 小时 前"},
        {30 * 3600, "约1天 前"},    {3 * 86400, "约 3 日 前"},
        {45 * 86400, "约1个月 前"}, {75 * 86400, "约 3 月 前"}, // 2.5 months round away from zero
        {400 * 86400, "约1年 前"},  {800 * 86400, "约 2 年 前"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        // The age is subtracted from now, so the case of -3600 lies one hour ahead; it gets the
        // text of the shortest age.
        EXPECT_EQ(relativeTime(now.addSecs(-c.secondsAgo), now), c.text);
    }
}

// One item is changed step by step, so each check depends on the fields set before it.
TEST(FeedCardPresenterTest, ExpiryOfQuestionnaires)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate);
    FeedItem item;
    item.contentType = QStringLiteral("QUESTIONNAIRE");
    EXPECT_FALSE(isExpiredQuestionnaire(item, now)) << "no deadline";
    item.deadline = now.addSecs(-1);
    EXPECT_TRUE(isExpiredQuestionnaire(item, now));
    item.deadline = now;
    EXPECT_FALSE(isExpiredQuestionnaire(item, now)) << "only strictly before";
    item.deadline = now.addSecs(3600);
    EXPECT_FALSE(isExpiredQuestionnaire(item, now));
    // The deadline is put back into the past, so that only the content type can be the reason for
    // the false below.
    item.deadline = now.addSecs(-1);
    item.contentType = QStringLiteral("INFO");
    EXPECT_FALSE(isExpiredQuestionnaire(item, now)) << "only questionnaires expire";
}

// The two kinds of "no video" must stay apart: nullopt means the item has no video at all, while
// an empty string means it has one whose address may not be loaded. The cover has a single form
// for both, the empty string.
TEST(FeedCardPresenterTest, MediaAddressesFollowTheOneAddressRule)
{
    const QString base = QStringLiteral("https://oss.example");
    FeedItem item;
    EXPECT_EQ(firstVideoAddress(item, base), std::nullopt);
    EXPECT_EQ(coverAddress(item, base), "");

    // The last field marks the cover. The two videos differ only in address, so the result shows
    // that list order decides.
    item.resources = {{QStringLiteral("IMAGE"), QStringLiteral("javascript:alert(1)"), true},
                      {QStringLiteral("VIDEO"), QStringLiteral("https://v.example/a.mp4"), false},
                      {QStringLiteral("VIDEO"), QStringLiteral("https://v.example/b.mp4"), false}};
    EXPECT_EQ(firstVideoAddress(item, base), "https://v.example/a.mp4");
    EXPECT_EQ(coverAddress(item, base), "") << "a cover of another scheme shows as broken";

    item.resources = {{QStringLiteral("VIDEO"), QStringLiteral("file:///tmp/a.mp4"), false},
                      {QStringLiteral("IMAGE"), QStringLiteral("http://p.example/c.jpg"), true}};
    EXPECT_EQ(firstVideoAddress(item, base), "") << "the first video counts, and a local file never plays";
    EXPECT_EQ(coverAddress(item, base), "http://p.example/c.jpg");

    // The server's own form: paths, which go under the object store as the
    // detail page's video does.
    item.resources = {{QStringLiteral("VIDEO"), QStringLiteral("/sample/video/107.avi"), false},
                      {QStringLiteral("IMAGE"), QStringLiteral("/feed/1.png"), true}};
    EXPECT_EQ(firstVideoAddress(item, base), "https://oss.example/sample/video/107.avi");
    EXPECT_EQ(coverAddress(item, base), "https://oss.example/feed/1.png");
    // A path without a leading slash gets one when it is joined to the base, as with avatars.
    item.resources = {{QStringLiteral("VIDEO"), QStringLiteral("video/1.mp4"), false}};
    EXPECT_EQ(firstVideoAddress(item, base), "https://oss.example/video/1.mp4");
}

// The result is a translation key and not the text shown; in both cases it is the type in lower
// case behind "content_type_".
TEST(FeedCardPresenterTest, TypeChipKeys)
{
    EXPECT_EQ(typeChipKey(QStringLiteral("HELP")), "content_type_help");
    EXPECT_EQ(typeChipKey(QStringLiteral("QUESTIONNAIRE")), "content_type_questionnaire");
}

} // namespace
