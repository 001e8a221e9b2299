/*
 * Turns a certification's status and creation time into the texts that the lists show.
 */
#include "certification_status.h"

#include "platform/i18n/translations.h"

#include <QDateTime>

namespace nestvale {

// The status is lower-cased to form the key: "PENDING" looks up "certification_status_pending".
QString certificationStatusLabel(const QString& status)
{
    return tr_(QStringLiteral("certification_status_") + status.toLower());
}

// A time with an offset or "Z" is converted to local time; one without is read as local already
// and keeps its hour.
QString certificationTimeText(const QString& createTime)
{
    const QDateTime at = QDateTime::fromString(createTime, Qt::ISODateWithMs);
    if (!at.isValid()) return createTime;
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace nestvale
