/*
 * Feeds a list of activities to QML and opens the detail page of a tapped row. The constructor
 * turns the Setup given by a derived class into row roles, a fetch for the list model and a
 * snackbar for its failures. onInit starts the first fetch through the list's refresh, and a tap
 * finds its record in that same list by id. The activityrow helpers produce the texts and
 * addresses the roles show.
 */
#include "activity_list_base.h"

#include "features/content/feed_card_presenter.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "route_names.h"
#include "models/support/oss_address.h"

namespace nestvale {

namespace activityrow {

QString avatarAddress(const std::optional<PubId>& pubId, const QString& objectStoreBase)
{
    return pubId ? oss::mediaAddress(pubId->avatarPath(), objectStoreBase) : QString();
}

QString coverAddress(const ActivityModel& activity, const QString& objectStoreBase)
{
    const std::optional<Resource> cover = activity.coverImage();
    return cover ? oss::mediaAddress(cover->uri, objectStoreBase) : QString();
}

// An invalid time is treated like an absent one, so the row gets empty text in both cases.
QString minuteText(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid()) return {};
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace activityrow

ActivityListBase::ActivityListBase(Setup setup, QObject* parent)
    : Controller(parent), _detailArgument(std::move(setup.detailArgument))
{
    using namespace activityrow;
    using R = Role<ActivityModel>;
    // The picture base is copied into two of the role functions, which outlive the constructor and
    // its Setup.
    QList<R> roles{
        R{"activityId", [](const ActivityModel& a) { return QVariant(QString::number(a.id)); }},
        R{"title", [](const ActivityModel& a) { return QVariant(a.title); }},
        R{"avatarUrl", [base = setup.objectStoreBase](const ActivityModel& a) {
              return QVariant(avatarAddress(a.pubId, base));
          }},
        R{"hasPublisher", [](const ActivityModel& a) { return QVariant(a.pubId.has_value()); }},
        R{"publisherName", [](const ActivityModel& a) { return QVariant(feedcard::publisherName(a.pubId)); }},
        R{"deadlineText", [](const ActivityModel& a) { return QVariant(minuteText(a.signUpEndTime)); }},
        R{"coverUrl", [base = setup.objectStoreBase](const ActivityModel& a) {
              return QVariant(coverAddress(a, base));
          }},
        R{"startText", [](const ActivityModel& a) { return QVariant(minuteText(a.signUpStartTime)); }},
    };
    // The server sends one page of up to 20 and no figures: that page is the last.
    auto onePage = [fetch = std::move(setup.fetch)](Live, int, int) -> QCoro::Task<Page<ActivityModel>> {
        // The requested page number and size are ignored. With totalPages at 1 and the
        // AtTotalPages rule set below, the list ends after this page; 20 fetched items give a
        // total of 20.
        Page<ActivityModel> page;
        page.items = co_await fetch();
        page.totalPages = 1;
        page.total = page.items.size();
        co_return page;
    };
    PagedListOptions options;
    options.end = PageEnd::AtTotalPages;
    // The prefix is moved into the function because it is needed whenever a fetch fails, long
    // after the constructor has returned.
    options.errorText = [prefix = std::move(setup.failurePrefix)](const std::exception& e) {
        return prefix + errorText(e);
    };
    _list = new PagedListModel<ActivityModel>(std::move(roles), &ActivityModel::id, std::move(onePage),
                                              std::move(options), this);
    // Passing this as the context ends the connection when the controller is destroyed.
    connect(_list, &ListModelBase::failed, this,
            [title = std::move(setup.failureTitle)](const QString& text) {
                Feedback::instance().showSnackbar(title, text);
            });
}

void ActivityListBase::onInit()
{
    fetch();
}

void ActivityListBase::fetch()
{
    _list->refresh();
}

void ActivityListBase::goToActivityDetail(const QString& id) const
{
    const std::optional<qint64> activityId = routeargument::idFromQml(id);
    // Text that is no id and an id that is not in the list both give a null pointer, and then no
    // page opens. The pointer is used at once, before a refresh could replace the rows.
    if (const ActivityModel* activity = activityId ? _list->find(*activityId) : nullptr)
        Router::instance().push(Routes::activityDetail(), _detailArgument(*activity));
}

} // namespace nestvale
