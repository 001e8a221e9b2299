// What the detail page makes of server addresses and times.
#include "features/feed_detail/detail_presenter.h"
#include "models/support/oss_address.h"

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

TEST(DetailPresenter, OnlyWebAddressesAndObjectStorePathsAreLoaded)
{
    const QString base = QStringLiteral("https://oss.example");
    // A path gets exactly one slash after the base, whether or not it starts with one. An address
    // with a scheme other than http or https gives an empty string, and so does an empty address.
    const QList<QPair<QString, QString>> cases = {
        {"https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"http://cdn.example/v.mp4", "http://cdn.example/v.mp4"},
        {"/sample/video/1.avi", "https://oss.example/sample/video/1.avi"},
        {"sample/feed/2.png", "https://oss.example/sample/feed/2.png"},
        {"file:///home/someone/.ssh/id_rsa", ""},
        {"file:relative.mp4", ""},
        {"ftp://files.example/v.mp4", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto& [uri, expected] : cases)
        EXPECT_EQ(oss::mediaAddress(uri, base), expected) << uri.toStdString();
}

TEST(DetailPresenter, RelativeTimesInEitherLanguage)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate);
    struct Case
    {
        qint64 secondsAgo;
        const char* english;
        const char* chinese;
    };
    // A negative value lies in the future and reads like the smallest age. Larger units are
    // rounded too: 30 hours are 1.25 days and read as "a day", 200 days are about 6.7 months and
    // give 7, 1000 days are about 2.7 years and give 3. The spaces in the Chinese texts belong to
    // the expected output.
    const Case cases[] = {
        {-300, "a moment ago", "少于一分钟 前"},
        {44, "a moment ago", "少于一分钟 前"},
        {60, "a minute ago", "约1分钟 前"},
        {150, "3 minutes ago", "3 分 前"}, // 2.5 rounds away from zero
        {60 * 60, "about an hour ago", "约1小时 前"},
        {5 * 3600, "5 hours ago", "约 5 小时 前"},
        {30 * 3600, "a day ago", "约1天 前"},
        {10 * 86400, "10 days ago", "约 10 日 前"},
        {45 * 86400, "about a month ago", "约1个月 前"},
        {200 * 86400, "7 months ago", "约 7 月 前"},
        {400 * 86400, "about a year ago", "约1年 前"},
        {1000 * 86400, "3 years ago", "约 3 年 前"},
    };
    for (const Case& c : cases) {
        // -300 seconds ago puts `then` five minutes after `now`.
        const QDateTime then = now.addSecs(-c.secondsAgo);
        // The last argument picks the language: false for English, true for Chinese.
        EXPECT_EQ(detail::relativeTime(then, now, false), QString::fromUtf8(c.english)) << c.secondsAgo;
        EXPECT_EQ(detail::relativeTime(then, now, true), QString::fromUtf8(c.chinese)) << c.secondsAgo;
    }
}

} // namespace
