/*
 * Turns the raw fields of a feed item into the texts and addresses a card shows. The functions
 * keep no state: the current time and the object store's base come in as arguments, so the same
 * input gives the same output. Missing data leads to a fallback text, an empty string or an unset
 * optional, not to an error.
 */
#include "feed_card_presenter.h"
#include "models/support/oss_address.h"

#include <QUrl>

#include <cmath>

namespace nestvale::feedcard {

namespace {

// Halves go up for the positive values passed here: 150 seconds are 2.5 minutes and read as 3.
QString rounded(double value)
{
    // std::round takes halves away from zero.
    return QString::number(static_cast<qint64>(std::round(value)));
}

} // namespace

QString publisherName(const std::optional<PubId>& pubId)
{
    if (!pubId) return QStringLiteral("匿名用户");
    if (pubId->userNickname) return *pubId->userNickname;
    if (pubId->tenantName) return *pubId->tenantName;
    return QStringLiteral("未知用户");
}

QString avatarAddress(const std::optional<PubId>& pubId, const QString& objectStoreBase)
{
    return pubId ? oss::mediaAddress(pubId->avatarPath(), objectStoreBase) : QString();
}

QString placeText(const std::optional<QString>& locationText, const std::optional<QString>& pubIp)
{
    if (locationText) return *locationText;
    if (pubIp) return *pubIp;
    return QStringLiteral("未知地点");
}

QString relativeTime(const QDateTime& pubTime, const QDateTime& now)
{
    // Fractions are kept down to the last step, so rounding happens once. A future time gives a
    // negative value and falls into the first branch.
    const double s = static_cast<double>(pubTime.msecsTo(now)) / 1000.0;
    const double m = s / 60;
    const double h = m / 60;
    const double d = h / 24;
    const double y = d / 365;
    QString phrase;
    // The order matters, as each test relies on the ones before it having failed. The limits also
    // keep a rounded number from being 1: 90 minutes fail the test for one hour, count as 1.5
    // hours and read as 2. Months have 30 days and years 365, so 75 days are 2.5 months and read
    // as 3.
    if (s < 45)
        phrase = QStringLiteral("少于一分钟");
    else if (s < 90)
        phrase = QStringLiteral("约1分钟");
    else if (m < 45)
        phrase = rounded(m) + QStringLiteral(" 分");
    else if (m < 90)
        phrase = QStringLiteral("约1小时");
    else if (h < 24)
        phrase = QStringLiteral("约 ") + rounded(h) + QStringLiteral(" 小时");
    else if (h < 48)
        phrase = QStringLiteral("约1天");
    else if (d < 30)
        phrase = QStringLiteral("约 ") + rounded(d) + QStringLiteral(" 日");
    else if (d < 60)
        phrase = QStringLiteral("约1个月");
    else if (d < 365)
        phrase = QStringLiteral("约 ") + rounded(d / 30) + QStringLiteral(" 月");
    else if (y < 2)
        phrase = QStringLiteral("约1年");
    else
        phrase = QStringLiteral("约 ") + rounded(y) + QStringLiteral(" 年");
    return phrase + QStringLiteral(" 前");
}

bool isExpiredQuestionnaire(const FeedItem& item, const QDateTime& now)
{
    // A deadline equal to now has not expired yet. An invalid date is treated like a missing one.
    return item.contentType == QLatin1String("QUESTIONNAIRE") && item.deadline && item.deadline->isValid() &&
           *item.deadline < now;
}

std::optional<QString> firstVideoAddress(const FeedItem& item, const QString& objectStoreBase)
{
    for (const Resource& resource : item.resources) {
        // The search stops at the first video even if its address turns out empty; later videos
        // are not tried.
        if (resource.type == QLatin1String("VIDEO")) return oss::mediaAddress(resource.uri, objectStoreBase);
    }
    return std::nullopt;
}

QString coverAddress(const FeedItem& item, const QString& objectStoreBase)
{
    const std::optional<Resource> cover = item.coverImage();
    return cover ? oss::mediaAddress(cover->uri, objectStoreBase) : QString();
}

QString typeChipKey(const QString& contentType)
{
    return QStringLiteral("content_type_") + contentType.toLower();
}

} // namespace nestvale::feedcard
