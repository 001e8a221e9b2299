#pragma once

#include "models/activity/activity_model.h"
#include "platform/list/paged_list_model.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace nestvale {
class Controller;
}

namespace nestvale::activityrow {

/// The publisher's picture: `userAvatarUri`, else `tenantAvatarUri`, used as
/// the server sent it; empty (the building icon) when that text is absent,
/// empty or not an http(s) address.
QString avatarAddress(const std::optional<PubId>& pubId);

/// The cover's address, as sent; empty (the calendar icon) without a cover
/// or when its address is empty or not http(s).
QString coverAddress(const ActivityModel& activity);

/// A time in local time as "yyyy-MM-dd HH:mm"; empty when absent.
QString minuteText(const std::optional<QDateTime>& time);

using ActivityList = PagedListModel<ActivityModel>;

/// The one page an activity list fetches (its first 20 entries).
using PageLoader = std::function<QCoro::Task<QList<ActivityModel>>()>;

/// A list of activities fetched as one page and never further, with the
/// roles both activity pages read: activityId (decimal text), title,
/// avatarUrl, hasPublisher, publisherName, deadlineText, coverUrl and
/// startText (the last three empty when absent). A failure shows in a
/// snackbar titled `failureTitle`, its text `failurePrefix` and the error's
/// text form. The list belongs to `owner` and stops when it closes.
ActivityList* makeList(PageLoader loader, QString failureTitle, QString failurePrefix, Controller* owner);

} // namespace nestvale::activityrow
