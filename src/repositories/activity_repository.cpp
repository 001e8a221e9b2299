/*
 * Maps activity operations onto HTTP requests: each method builds a path with a query or JSON body
 * where needed, picks how the answer is read, and runs the request on the one ApiClient. Calls
 * under /content/activities read and change activities, while those under /personal list
 * activities, sign-ups and payments by filters such as userRole. The object keeps no state besides
 * the client, so it asks for no order of calls. All methods but getSignUpDetail() set a Chinese
 * prefix as the rule for failure messages.
 */
#include "activity_repository.h"

#include "repositories/support/endpoint.h"

namespace nestvale {

namespace {

// The ids 3 and 5 become [3, 5]. Order and duplicates are kept, and an empty list gives an empty
// array; nothing is filtered before it goes to the server.
json::Array ids(const QList<qint64>& list)
{
    return json::Array::of(list, [](qint64 id) { return json::Value(id); });
}

} // namespace

// Only the address is kept, so the client must outlive this repository.
ActivityRepository::ActivityRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<QList<ActivityModel>> ActivityRepository::getActivities(std::optional<qint64> tenantId)
{
    // Always asks for the first page of 20; getActivitiesPage() reaches further ones. Without a
    // tenant the parameter is left out.
    return rest::get(QStringLiteral("/content/activities"))
        .query(QueryParameters().add("pageNumber", 1).add("pageSize", 20).addIfPresent("tenantId", tenantId))
        .rule(rest::prefixed("获取活动列表失败: "))
        .list<ActivityModel>(*_api);
}

// A coroutine, unlike the other methods, because the answer is read as a plain list and the page
// has to be put together from it afterwards.
QCoro::Task<Page<ActivityModel>> ActivityRepository::getActivitiesPage(qint64 tenantId, int pageNumber,
                                                                      int pageSize)
{
    const QList<ActivityModel> items =
        co_await rest::get(QStringLiteral("/content/activities"))
            .query(QueryParameters()
                       .add("pageNumber", pageNumber)
                       .add("pageSize", pageSize)
                       .add("tenantId", tenantId))
            .rule(rest::prefixed("获取活动列表失败: "))
            .list<ActivityModel>(*_api);
    Page<ActivityModel> page;
    // This is the number asked for, not one the server reported. Apart from it and the items, the
    // page keeps its default values.
    page.pageNumber = pageNumber;
    page.items = items;
    co_return page;
}

QCoro::Task<ActivityModel> ActivityRepository::getActivityDetail(qint64 id)
{
    return rest::get(rest::path("/content/activities/", id))
        .rule(rest::prefixed("获取活动详情失败: "))
        .record<ActivityModel>(*_api, rest::unlessObject("活动不存在或已失效"));
}

QCoro::Task<QList<ActivityItemModel>> ActivityRepository::getActivityItems(qint64 activityId)
{
    return rest::get(rest::path("/content/activities/", activityId, "/items"))
        .rule(rest::prefixed("获取活动项列表失败: "))
        .list<ActivityItemModel>(*_api);
}

QCoro::Task<void> ActivityRepository::signUpForActivity(qint64 activityId, QList<qint64> activityItemIds)
{
    return rest::post(rest::path("/content/activities/", activityId, "/signUps"))
        .body(json::Object{{"activityItemIds", ids(activityItemIds)}})
        .rule(rest::prefixed("报名失败: "))
        .none(*_api);
}

QCoro::Task<void> ActivityRepository::checkIn(qint64 activityId, qint64 activityItemId)
{
    return rest::post(rest::path("/content/activities/", activityId, "/checkIns"))
        .body(json::Object{{"activityItemId", activityItemId}})
        .rule(rest::prefixed("签到失败: "))
        .none(*_api);
}

// Sends the same body as checkIn(), a single item id; only the path and the prefix differ. For
// activity 7 and item 3 it posts {"activityItemId": 3} to /content/activities/7/writeOffs.
QCoro::Task<void> ActivityRepository::writeOff(qint64 activityId, qint64 activityItemId)
{
    return rest::post(rest::path("/content/activities/", activityId, "/writeOffs"))
        .body(json::Object{{"activityItemId", activityItemId}})
        .rule(rest::prefixed("核销失败: "))
        .none(*_api);
}

QCoro::Task<void> ActivityRepository::confirmSignUps(qint64 activityId, QList<qint64> signUpIds)
{
    return rest::put(rest::path("/content/activities/", activityId, "/signUps/confirm"))
        .body(json::Object{{"signUpIds", ids(signUpIds)}})
        .rule(rest::prefixed("确认报名失败: "))
        .none(*_api);
}

QCoro::Task<void> ActivityRepository::confirmPayments(qint64 activityId, QList<qint64> paymentIds)
{
    return rest::put(rest::path("/content/activities/", activityId, "/payments/confirm"))
        .body(json::Object{{"paymentIds", ids(paymentIds)}})
        .rule(rest::prefixed("确认支付失败: "))
        .none(*_api);
}

// The task carries no result, so the caller does not learn the new activity's id from it.
QCoro::Task<void> ActivityRepository::createActivity(ActivityCreationRequestModel request)
{
    return rest::post(QStringLiteral("/content/activities"))
        .body(request.toJson())
        .rule(rest::prefixed("创建活动失败: "))
        .none(*_api);
}

QCoro::Task<QList<ActivityModel>> ActivityRepository::getMyActivities()
{
    return rest::get(QStringLiteral("/personal/activities"))
        .query(QueryParameters().add("userRole", "ATTENDEE").add("pageNumber", 1).add("pageSize", 20))
        .rule(rest::prefixed("获取我的活动列表失败: "))
        .pageItems<ActivityModel>(*_api);
}

// Asks as PUBLISHER for the first 20 only. getSignUpsPage() sends the same filters with a page of
// the caller's choice and returns the page rather than just its items.
QCoro::Task<QList<ActivitySignUpModel>> ActivityRepository::getSignUps(qint64 activityId)
{
    return rest::get(QStringLiteral("/personal/activities/signups"))
        .query(QueryParameters()
                   .add("userRole", "PUBLISHER")
                   .add("pageNumber", 1)
                   .add("pageSize", 20)
                   .add("activityId", activityId))
        .rule(rest::prefixed("获取报名列表失败: "))
        .pageItems<ActivitySignUpModel>(*_api);
}

QCoro::Task<Page<ActivitySignUpModel>> ActivityRepository::getSignUpsPage(qint64 activityId, int pageNumber,
                                                                         int pageSize)
{
    return rest::get(QStringLiteral("/personal/activities/signups"))
        .query(QueryParameters()
                   .add("userRole", "PUBLISHER")
                   .add("pageNumber", pageNumber)
                   .add("pageSize", pageSize)
                   .add("activityId", activityId))
        .rule(rest::prefixed("获取报名列表失败: "))
        .page<ActivitySignUpModel>(*_api);
}

// Uses the same path as getSignUps(), but asks as ATTENDEE and narrows the query to one item and
// one user. The result is optional, so callers must handle an empty one.
QCoro::Task<std::optional<ActivitySignUpModel>>
ActivityRepository::getSignUpDetail(qint64 activityId, qint64 activityItemId, qint64 userId)
{
    return rest::get(QStringLiteral("/personal/activities/signups"))
        .query(QueryParameters()
                   .add("userRole", "ATTENDEE")
                   .add("activityId", activityId)
                   .add("activityItemId", activityItemId)
                   .add("signupUserId", userId))
        .recordOrNull<ActivitySignUpModel>(*_api);
}

// No page number or size is sent, so how many payments come back is up to the server. Without a
// status that filter is left out.
QCoro::Task<QList<ActivityPaymentModel>> ActivityRepository::getPayments(qint64 activityId, qint64 userId,
                                                                         std::optional<QString> status)
{
    return rest::get(QStringLiteral("/personal/tenant/activities/payments"))
        .query(QueryParameters()
                   .add("activityId", activityId)
                   .add("attendeeUserId", userId)
                   .addIfPresent("status", status))
        .rule(rest::prefixed("获取支付列表失败: "))
        .pageItems<ActivityPaymentModel>(*_api);
}

} // namespace nestvale
