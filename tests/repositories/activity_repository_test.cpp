/*
 * Runs a table of exchanges against the activity repository. A row names a call, the request it
 * should send (method, path, query, body, sometimes a content type) and a list of server answers,
 * each with the outcome and the summary text it should lead to. The small formatters turn parsed
 * models into short strings, so that a list can be compared as one value, and the JSON builders
 * make the entries that the answers carry. Reads give their answers one by one, while writes take
 * theirs from noneShapeAnswers with the error prefix of the operation.
 */
#include "repositories/activity_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Adds the repository under test to RepositoryTest. As a member of the derived class it is
// destroyed before the base part of the fixture is torn down.
class ActivityRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line dereferences api, which this
        // class does not create.
        RepositoryTest::SetUp();
        repo = std::make_unique<ActivityRepository>(*api);
    }
    // A pointer, since the repository can be built only once api is there, in SetUp and not in the
    // constructor. GoogleTest makes a new fixture object for each test, so no repository is shared
    // between tests.
    std::unique_ptr<ActivityRepository> repo;
};

// Renders a list as "7:讲座,8:工作坊". An expected text of "" therefore means a successful reply whose
// list came out empty, not a failure.
const auto activityTitles =
    joinedBy<ActivityModel>([](const ActivityModel& a) { return QString::number(a.id) + ":" + a.title; });

// Replies carry createTime as ISO text, whereas the create request further down writes its times
// as milliseconds since the epoch.
QJsonObject activityJson(qint64 id, const QString& title)
{
    return QJsonObject{
        {"id", id}, {"title", title}, {"createTime", "2024-05-01T08:30:00Z"}, {"needSignUp", true}};
}

// The key signupId holds a whole user object and not a number. The user is the same in each entry,
// so a test tells entries apart by id and status.
QJsonObject signUpJson(qint64 id, const QString& status)
{
    return QJsonObject{{"id", id},
                       {"activityItemId", 70},
                       {"status", status},
                       {"signupId", QJsonObject{{"userId", 12}, {"userNickname", "阿明"}}}};
}

// Shows what the model falls back to. An entry of just {"id": 6} gives "6:UNKNOWN:-": the missing
// status reads as UNKNOWN, and the dash stands for a nickname that was never set, which an empty
// string would not make visible.
const auto signUps = joinedBy<ActivitySignUpModel>([](const ActivitySignUpModel& s) {
    return QString::number(s.id) + ":" + s.status + ":" + s.signupId.userNickname.value_or("-");
});

// A payment without a status reads as UNPAID, which is why {"id": 4} is expected as "4:UNPAID".
const auto paymentStates = joinedBy<ActivityPaymentModel>(
    [](const ActivityPaymentModel& p) { return QString::number(p.id) + ":" + p.status; });

// An HTTP error keeps the server's message as it is and carries the status code. A refusal inside
// a normal reply gives a business outcome instead, and there the read operations put their own
// prefix before the message, unless they turn the refusal into an empty result.
const Answer kHttpFailure{Reply::json(QJsonObject{{"message", "bad gateway"}}, 502),
                          Outcome::api("bad gateway", 502)};

// The shape of `data` differs between operations. getActivities wants a bare array and fails to
// parse a page, while getMyActivities wants a page and fails to parse a bare array; a missing
// `data` is an empty list for both. The payment rows pin down the optional status: left out, the
// query has no status key, but an empty string still sends "status=".
TEST_F(ActivityRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // Larger than a double can hold exactly. At this size doubles lie 256 apart, so a detour
    // through one would turn the final 123 into 000 and the expected paths, queries and bodies
    // would no longer match.
    const qint64 big = Q_INT64_C(1790000000000000123);
    // Just the title and the two times are set. The rest of the expected body thus records the
    // defaults: null for unset optional values, false for the flags, empty arrays for the lists.
    ActivityCreationRequestModel request;
    request.title = "讲座";
    // One and two seconds after the epoch in UTC, so the body must contain the plain numbers 1000
    // and 2000 whatever the time zone of the machine.
    request.signUpStartTime = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    request.signUpEndTime = QDateTime::fromMSecsSinceEpoch(2000, Qt::UTC);

    // The columns are name, call, method, path, query, body, content type and answers. The first
    // row also fixes how success is recognised: a code of "0" as text counts as success, but a
    // reply with no code at all, or an empty one, is a business failure, with 未知错误 where no
    // message was sent.
    runRows({
        {"all activities",
         [&] { return summarize(repo->getActivities(), activityTitles); },
         "GET",
         "/content/activities",
         "pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{activityJson(7, "讲座"), activityJson(8, "工作坊")}), Outcome::ok(),
              "7:讲座,8:工作坊"},
             {envelope(), Outcome::ok(), ""},
             {envelope(QJsonArray{}), Outcome::ok(), ""},
             {Reply::json(QJsonObject{{"code", "0"}, {"data", QJsonArray{activityJson(7, "讲座")}}}),
              Outcome::ok(), "7:讲座"},
             {businessError(1, "M"), Outcome::business("获取活动列表失败: M")},
             {Reply::json(QJsonObject{{"message", "M"}}), Outcome::business("获取活动列表失败: M")},
             {Reply::empty(), Outcome::business("获取活动列表失败: 未知错误")},
             // The list is `data` itself, not a page.
             {envelope(pageOf({activityJson(7, "讲座")})), Outcome::parse()},
             {envelope(QJsonArray{QJsonObject{{"needSignUp", "yes"}}}), Outcome::parse()},
             {envelope(QJsonArray{activityJson(7, "讲座"), QJsonObject{{"id", "8"}}}), Outcome::parse()},
             {Reply::malformedJson(), Outcome::api("服务器返回了非JSON格式的未知错误 (代码: 200)。", 200)},
             kHttpFailure,
         }},
        {"activities of one organisation",
         [&] { return summarize(repo->getActivities(big), activityTitles); },
         "GET",
         "/content/activities",
         "pageNumber=1&pageSize=20&tenantId=1790000000000000123",
         {},
         std::nullopt,
         {{envelope(QJsonArray{}), Outcome::ok(), ""}}},
        {"detail",
         [&] {
             // The detail needs an object. Missing `data`, an array or a string all give the fixed
             // "does not exist" text, but an object with a field of the wrong type is a parse
             // error. The 404 in the answers is a code inside the reply body, so it leads to a
             // business outcome with the prefix, not to an API one.
             return summarize(repo->getActivityDetail(big), [](const ActivityModel& a) { return a.title; });
         },
         "GET",
         "/content/activities/1790000000000000123",
         {},
         {},
         std::nullopt,
         {
             {envelope(activityJson(big, "讲座")), Outcome::ok(), "讲座"},
             {envelope(), Outcome::business("活动不存在或已失效")},
             {envelope(QJsonArray{}), Outcome::business("活动不存在或已失效")},
             {envelope("讲座"), Outcome::business("活动不存在或已失效")},
             {businessError(404, "已下架"), Outcome::business("获取活动详情失败: 已下架")},
             {businessError(404), Outcome::business("获取活动详情失败: 未知错误")},
             {envelope(QJsonObject{{"title", 1}}), Outcome::parse()},
             kHttpFailure,
         }},
        {"items",
         [&] {
             // An empty entry is kept and not skipped: {} becomes "0@", with id 0 and no location.
             // One wrongly typed field, such as a fee sent as text, fails the whole list.
             return summarize(repo->getActivityItems(7),
                              joinedBy<ActivityItemModel>([](const ActivityItemModel& i) {
                                  return QString::number(i.id) + "@" + i.locationDetail;
                              }));
         },
         "GET",
         "/content/activities/7/items",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonArray{QJsonObject{{"id", 70}, {"locationDetail", "礼堂"}}, QJsonObject{}}),
              Outcome::ok(), "70@礼堂,0@"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取活动项列表失败: M")},
             {envelope(QJsonArray{QJsonObject{{"feeAmount", "30"}}}), Outcome::parse()},
             {envelope(QJsonObject{}), Outcome::parse()},
             kHttpFailure,
         }},
        {"sign up",
         [&] {
             // The item ids travel in the body and the activity id in the path. The second id
             // shows that large numbers are written digit for digit in JSON too.
             return done(repo->signUpForActivity(7, {70, big}));
         },
         "POST",
         "/content/activities/7/signUps",
         {},
         R"({"activityItemIds":[70,1790000000000000123]})",
         QByteArray("application/json"),
         noneShapeAnswers("报名失败: ")},
        {"check in",
         [&] { return done(repo->checkIn(7, 70)); },
         "POST",
         "/content/activities/7/checkIns",
         {},
         R"({"activityItemId":70})",
         std::nullopt,
         noneShapeAnswers("签到失败: ")},
        {"write off",
         [&] { return done(repo->writeOff(7, 70)); },
         "POST",
         "/content/activities/7/writeOffs",
         {},
         R"({"activityItemId":70})",
         std::nullopt,
         noneShapeAnswers("核销失败: ")},
        {"confirm sign-ups",
         [&] {
             // Confirming takes a list of sign-up ids, 5 and 6 here, and sends them in one PUT,
             // not in one request per id.
             return done(repo->confirmSignUps(7, {5, 6}));
         },
         "PUT",
         "/content/activities/7/signUps/confirm",
         {},
         R"({"signUpIds":[5,6]})",
         std::nullopt,
         noneShapeAnswers("确认报名失败: ")},
        {"confirm payments",
         [&] { return done(repo->confirmPayments(7, {3})); },
         "PUT",
         "/content/activities/7/payments/confirm",
         {},
         R"({"paymentIds":[3]})",
         std::nullopt,
         noneShapeAnswers("确认支付失败: ")},
        {"create",
         [&] { return done(repo->createActivity(request)); },
         "POST",
         "/content/activities",
         {},
         R"({"title":"讲座","content":"","categoryCode":null,"resources":[],"ageLow":null,"ageHigh":null,)"
         R"("genderLimit":null,"needSignUp":false,"signUpStartTime":1000,"signUpEndTime":2000,"needCheckIn":false,)"
         R"("needWriteOff":false,"activityItems":[],"tags":[],"publiclyAccessible":false,"targeted":false})",
         std::nullopt,
         noneShapeAnswers("创建活动失败: ")},
        {"my activities",
         [&] { return summarize(repo->getMyActivities(), activityTitles); },
         "GET",
         "/personal/activities",
         "userRole=ATTENDEE&pageNumber=1&pageSize=20",
         {},
         std::nullopt,
         {
             {envelope(pageOf({activityJson(7, "讲座")}, 1, 20, 41, 3)), Outcome::ok(), "7:讲座"},
             {envelope(), Outcome::ok(), ""},
             {envelope(QJsonObject{}), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取我的活动列表失败: M")},
             {envelope(QJsonArray{activityJson(7, "讲座")}), Outcome::parse()},
             {envelope(QJsonObject{{"records", "none"}}), Outcome::parse()},
             kHttpFailure,
         }},
        {"sign-ups of an own activity",
         [&] { return summarize(repo->getSignUps(7), signUps); },
         "GET",
         "/personal/activities/signups",
         "userRole=PUBLISHER&pageNumber=1&pageSize=20&activityId=7",
         {},
         std::nullopt,
         {
             {envelope(pageOf({signUpJson(5, "PENDING"), QJsonObject{{"id", 6}}})), Outcome::ok(),
              "5:PENDING:阿明,6:UNKNOWN:-"},
             {businessError(1, "M"), Outcome::business("获取报名列表失败: M")},
             {envelope(pageOf({QJsonObject{{"signupId", "阿明"}}})), Outcome::parse()},
             kHttpFailure,
         }},
        {"one attendee's sign-up",
         [&] {
             // An absent sign-up is a normal result here, so a refusal by the server arrives as
             // success with an empty optional, and the caller cannot tell the two apart. HTTP
             // failures and fields of the wrong type still come back as errors.
             return summarize(repo->getSignUpDetail(7, 70, 12),
                              [](const std::optional<ActivitySignUpModel>& s) {
                                  // Wraps the single value in a list to reuse the list formatter,
                                  // giving "5:CONFIRMED:阿明". The word "none" keeps an empty
                                  // optional distinct from an empty string.
                                  return s ? signUps({*s}) : QStringLiteral("none");
                              });
         },
         "GET",
         "/personal/activities/signups",
         "userRole=ATTENDEE&activityId=7&activityItemId=70&signupUserId=12",
         {},
         std::nullopt,
         {
             {envelope(signUpJson(5, "CONFIRMED")), Outcome::ok(), "5:CONFIRMED:阿明"},
             // Every business failure and any `data` but an object: none.
             {businessError(1, "M"), Outcome::ok(), "none"},
             {Reply::empty(), Outcome::ok(), "none"},
             {envelope(), Outcome::ok(), "none"},
             {envelope(QJsonArray{signUpJson(5, "CONFIRMED")}), Outcome::ok(), "none"},
             {envelope(QJsonObject{{"status", 1}}), Outcome::parse()},
             kHttpFailure,
         }},
        {"payments",
         [&] { return summarize(repo->getPayments(7, 12), paymentStates); },
         "GET",
         "/personal/tenant/activities/payments",
         "activityId=7&attendeeUserId=12",
         {},
         std::nullopt,
         {
             {envelope(pageOf({QJsonObject{{"id", 3}, {"status", "PAID"}}, QJsonObject{{"id", 4}}})),
              Outcome::ok(), "3:PAID,4:UNPAID"},
             {businessError(1, "M"), Outcome::business("获取支付列表失败: M")},
             {envelope(pageOf({QJsonObject{{"attendee", 12}}})), Outcome::parse()},
             kHttpFailure,
         }},
        {"unpaid payments",
         [&] { return summarize(repo->getPayments(7, 12, QString("UNPAID")), paymentStates); },
         "GET",
         "/personal/tenant/activities/payments",
         "activityId=7&attendeeUserId=12&status=UNPAID",
         {},
         std::nullopt,
         {{envelope(pageOf({QJsonObject{{"id", 4}}})), Outcome::ok(), "4:UNPAID"}}},
        {"payments, empty status",
         [&] { return summarize(repo->getPayments(7, 12, QString("")), paymentStates); },
         "GET",
         "/personal/tenant/activities/payments",
         "activityId=7&attendeeUserId=12&status=",
         {},
         std::nullopt,
         {{envelope(pageOf({})), Outcome::ok(), ""}}},
    });
}

} // namespace
