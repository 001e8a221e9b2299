/*
 * Turns activity records into the rows the pages show and builds the list model around them.
 * makeList wraps the caller's loader as a paged loader that reports a single page, then ties the
 * list to its owner: failures go to a snackbar, and the owner's closing cancels the loading. The
 * role getters call the address and time helpers, which return an empty string when there is
 * nothing usable to show.
 */
#include "activity_rows.h"

#include "features/home/feed_card_presenter.h"
#include "platform/controller/controller.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"

namespace nestvale::activityrow {

namespace {

QString webAddressOrEmpty(const QString& address)
{
    return feedcard::isWebAddress(address) ? address : QString();
}

} // namespace

QString avatarAddress(const std::optional<PubId>& pubId)
{
    if (!pubId) return {};
    // The choice depends on whether userAvatarUri is present, not on its text: a present but empty
    // one gives an empty result, and the tenant's picture is not tried.
    return webAddressOrEmpty(pubId->userAvatarUri ? *pubId->userAvatarUri
                                                  : pubId->tenantAvatarUri.value_or(QString()));
}

QString coverAddress(const ActivityModel& activity)
{
    const std::optional<Resource> cover = activity.coverImage();
    return cover ? webAddressOrEmpty(cover->uri) : QString();
}

QString minuteText(const std::optional<QDateTime>& time)
{
    // A time that is present but invalid counts as absent too. The conversion below can change the
    // date: 23:30 UTC becomes 07:30 of the next day at UTC+8.
    if (!time || !time->isValid()) return {};
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

ActivityList* makeList(PageLoader loader, QString failureTitle, QString failurePrefix, Controller* owner)
{
    using R = Role<ActivityModel>;
    ActivityList::Roles roles{
        R{"activityId", [](const ActivityModel& a) { return QVariant(QString::number(a.id)); }},
        R{"title", [](const ActivityModel& a) { return QVariant(a.title); }},
        R{"avatarUrl", [](const ActivityModel& a) { return QVariant(avatarAddress(a.pubId)); }},
        R{"hasPublisher", [](const ActivityModel& a) { return QVariant(a.pubId.has_value()); }},
        R{"publisherName", [](const ActivityModel& a) { return QVariant(feedcard::publisherName(a.pubId)); }},
        R{"deadlineText", [](const ActivityModel& a) { return QVariant(minuteText(a.signUpEndTime)); }},
        R{"coverUrl", [](const ActivityModel& a) { return QVariant(coverAddress(a)); }},
        R{"startText", [](const ActivityModel& a) { return QVariant(minuteText(a.signUpStartTime)); }},
    };
    // The server sends one page of up to 20 and no figures: that page is the last.
    auto onePage = [loader = std::move(loader)](int, int) -> QCoro::Task<Page<ActivityModel>> {
        // The requested page number and size are ignored; a loader result of 7 items becomes total
        // 7 with totalPages 1.
        Page<ActivityModel> page;
        page.items = co_await loader();
        page.totalPages = 1;
        page.total = page.items.size();
        co_return page;
    };
    PagedListOptions options;
    options.end = PageEnd::AtTotalPages;
    options.errorText = [prefix = std::move(failurePrefix)](const std::exception& e) {
        return prefix + errorText(e);
    };
    auto* list =
        new ActivityList(std::move(roles), &ActivityModel::id, std::move(onePage), std::move(options), owner);
    QObject::connect(list, &ListModelBase::failed, owner,
                     [title = std::move(failureTitle)](const QString& text) {
                         Feedback::instance().showSnackbar(title, text);
                     });
    QObject::connect(owner, &Controller::closing, list, &ListModelBase::cancel);
    return list;
}

} // namespace nestvale::activityrow
