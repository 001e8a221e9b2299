/*
 * Turns a timestamp and a comment author into display text; Chinese times are left to
 * feedcard::relativeTime, English ones are worded here.
 */
#include "detail_presenter.h"

#include "features/content/feed_card_presenter.h"

#include <QUrl>

#include <cmath>

namespace nestvale::detail {

namespace {

QString rounded(double value)
{
    // std::round takes halves away from zero.
    return QString::number(static_cast<qint64>(std::round(value)));
}

QString englishPhrase(double seconds)
{
    const double m = seconds / 60;
    const double h = m / 60;
    const double d = h / 24;
    if (seconds < 45) return QStringLiteral("a moment");
    if (seconds < 90) return QStringLiteral("a minute");
    if (m < 45) return rounded(m) + QStringLiteral(" minutes");
    if (m < 90) return QStringLiteral("about an hour");
    if (h < 24) return rounded(h) + QStringLiteral(" hours");
    if (h < 48) return QStringLiteral("a day");
    if (d < 30) return rounded(d) + QStringLiteral(" days");
    if (d < 60) return QStringLiteral("about a month");
    if (d < 365) return rounded(d / 30) + QStringLiteral(" months");
    if (d / 365 < 2) return QStringLiteral("about a year");
    return rounded(d / 365) + QStringLiteral(" years");
}

} // namespace

QString relativeTime(const QDateTime& time, const QDateTime& now, bool chinese)
{
    if (chinese) return feedcard::relativeTime(time, now);
    return englishPhrase(static_cast<double>(time.msecsTo(now)) / 1000.0) + QStringLiteral(" ago");
}

QString commenterName(const PubId& pubId)
{
    if (pubId.userNickname) return *pubId.userNickname;
    if (pubId.tenantName) return *pubId.tenantName;
    return QStringLiteral("Anonymous");
}

} // namespace nestvale::detail
