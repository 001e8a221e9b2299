#pragma once

#include "models/activity/activity_creation_request_model.h"
#include "models/activity/activity_item_model.h"
#include "models/activity/activity_model.h"
#include "models/activity/activity_payment_model.h"
#include "models/activity/activity_sign_up_model.h"
#include "platform/http/api_client.h"
#include "platform/list/page.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// Activities: the public lists and details, sign-up, check-in and
/// write-off, the organiser's confirmations, creation, and the personal
/// lists of activities, sign-ups and payments. Each list fetches one page
/// (the first 20 entries where a page size is sent).
class ActivityRepository
{
public:
    explicit ActivityRepository(ApiClient& api);

    /// The activities of one organisation, or of all.
    QCoro::Task<QList<ActivityModel>> getActivities(std::optional<qint64> tenantId = std::nullopt);
    /// One page of an organisation's activities, for a list that pages on.
    /// The server answers a bare list; a page shorter than `pageSize` is the last.
    QCoro::Task<Page<ActivityModel>> getActivitiesPage(qint64 tenantId, int pageNumber, int pageSize);
    /// A reply without an activity fails with "活动不存在或已失效".
    QCoro::Task<ActivityModel> getActivityDetail(qint64 id);
    QCoro::Task<QList<ActivityItemModel>> getActivityItems(qint64 activityId);

    QCoro::Task<void> signUpForActivity(qint64 activityId, QList<qint64> activityItemIds);
    QCoro::Task<void> checkIn(qint64 activityId, qint64 activityItemId);
    QCoro::Task<void> writeOff(qint64 activityId, qint64 activityItemId);
    QCoro::Task<void> confirmSignUps(qint64 activityId, QList<qint64> signUpIds);
    QCoro::Task<void> confirmPayments(qint64 activityId, QList<qint64> paymentIds);
    QCoro::Task<void> createActivity(ActivityCreationRequestModel request);

    /// The activities the user signed up for.
    QCoro::Task<QList<ActivityModel>> getMyActivities();
    /// The sign-ups of the caller's own activity.
    QCoro::Task<QList<ActivitySignUpModel>> getSignUps(qint64 activityId);
    /// One page of them, with the page's figures, for a list that pages on.
    QCoro::Task<Page<ActivitySignUpModel>> getSignUpsPage(qint64 activityId, int pageNumber, int pageSize);
    /// One attendee's sign-up for one item; none when there is none, and
    /// also for any business failure (an ApiException still fails).
    QCoro::Task<std::optional<ActivitySignUpModel>> getSignUpDetail(qint64 activityId, qint64 activityItemId,
                                                                    qint64 userId);
    /// One attendee's payments; `status` is sent whenever given, even when
    /// empty ("UNPAID": those that still need confirming).
    QCoro::Task<QList<ActivityPaymentModel>> getPayments(qint64 activityId, qint64 userId,
                                                         std::optional<QString> status = std::nullopt);

private:
    ApiClient* _api;
};

} // namespace nestvale
