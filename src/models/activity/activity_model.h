#pragma once

#include "models/content/pub_id.h"
#include "models/resource.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// The current user's standing in one activity item.
struct AttendItem
{
    qint64 activityItemId = 0;
    /// "SIGN_UP", "CHECK_IN", "WRITE_OFF", "PAID" or a sign-up status;
    /// "UNKNOWN" when the server sent none.
    QString stage = QStringLiteral("UNKNOWN");

    static AttendItem fromJson(const QJsonValue& json);

    bool operator==(const AttendItem&) const = default;
};

/// One activity of an organisation; its dated occurrences are activity items.
///
/// A time the server left out or sent unreadable stays absent (the pages
/// show a placeholder), so no time is ever made up from the moment of
/// reading.
struct ActivityModel
{
    qint64 id = 0;
    std::optional<QDateTime> createTime;
    QString title;
    /// The description.
    QString content;
    std::optional<PubId> pubId;
    std::optional<qint64> ageLow;
    std::optional<qint64> ageHigh;
    /// "MALE" or "FEMALE"; absent: no limit.
    std::optional<QString> genderLimit;
    std::optional<QString> regionLimit;
    std::optional<QDateTime> signUpStartTime;
    std::optional<QDateTime> signUpEndTime;
    QList<Resource> resources;
    /// The current user has signed up for this activity.
    bool attended = false;
    QList<AttendItem> attendItems;

    /// The first resource marked as cover; none when no resource is.
    std::optional<Resource> coverImage() const;

    /// Missing keys take their defaults; a present value of the wrong type
    /// throws ParseError, also for the keys that are checked but not kept.
    static ActivityModel fromJson(const QJsonValue& json);

    bool operator==(const ActivityModel&) const = default;
};

} // namespace nestvale
