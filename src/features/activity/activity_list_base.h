#pragma once

#include "models/activity/activity_model.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace nestvale {

namespace activityrow {

/// The publisher's picture, `userAvatarUri` else `tenantAvatarUri`, as an
/// address (oss::mediaAddress: a path under `objectStoreBase`); empty (the
/// building icon) when that text is absent, empty or of another scheme.
QString avatarAddress(const std::optional<PubId>& pubId, const QString& objectStoreBase);

/// The cover's address by the same rule; empty (the calendar icon) without
/// a cover or when its address is empty or of another scheme.
QString coverAddress(const ActivityModel& activity, const QString& objectStoreBase);

/// A time in local time as "yyyy-MM-dd HH:mm"; empty when absent.
QString minuteText(const std::optional<QDateTime>& time);

} // namespace activityrow

/// What the public activity list and my activities share: one page of
/// activities (the first 20), fetched when the controller is built and
/// again on pull to refresh, never a further page; a failure shows in a
/// snackbar and keeps the rows.
class ActivityListBase : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the activity lists")
    /// Rows with the roles activityId (decimal text), title, avatarUrl,
    /// hasPublisher, publisherName, deadlineText, coverUrl and startText
    /// (the last three empty when absent).
    Q_PROPERTY(nestvale::ListModelBase* activities READ activities CONSTANT)

public:
    ListModelBase* activities() const { return _list; }
    const QList<ActivityModel>& activityList() const { return _list->items(); }

    /// Opens "/activity-detail" for the shown activity with this id (decimal text).
    Q_INVOKABLE void goToActivityDetail(const QString& id) const;

protected:
    struct Setup
    {
        /// Fetches the one page.
        std::function<QCoro::Task<QList<ActivityModel>>()> fetch;
        QString failureTitle;
        /// Put before the error's text form.
        QString failurePrefix;
        /// The detail page's argument for a tapped activity.
        std::function<QVariant(const ActivityModel&)> detailArgument;
        /// Picture paths are shown under it.
        QString objectStoreBase;
    };
    ActivityListBase(Setup setup, QObject* parent);

    void onInit() override;
    void fetch();

private:
    PagedListModel<ActivityModel>* _list;
    std::function<QVariant(const ActivityModel&)> _detailArgument;
};

} // namespace nestvale
