// The activity records: what a reply may leave out, what fails it, and what
// a new activity puts on the wire.
#include "models/activity/activity_creation_request_model.h"
#include "models/activity/activity_item_model.h"
#include "models/activity/activity_model.h"
#include "models/activity/activity_payment_model.h"
#include "models/activity/activity_sign_up_model.h"
#include "models/content/pub_id.h"
#include "models/support/parse_error.h"
#include "platform/time/clock.h"

#include "models/json_fixture.h"
#include "models/record_times.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

/// One reading case: the reply, and how its record must come out (none:
/// the parse fails).
template <typename T> struct ReadCase
{
    // The reply's JSON text. It also names the case in a failure trace.
    const char* json;
    // Compared with the parsed record by the record's own ==. An empty optional means that reading
    // must throw ParseError, so "all fields absent" is written as a default record, not as
    // std::nullopt.
    std::optional<T> expected;
};

// Runs a table of replies through T::fromJson. The clock comes in by reference and gains an hour
// for every case that parses, so later cases in a table are read at later times than the clock was
// set to. T has to be named by the caller, since the braced tables can't be used to deduce it.
template <typename T> void expectReads(const std::vector<ReadCase<T>>& cases, ManualClock& clock)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected) {
            // Read twice, an hour apart: nothing read may depend on the
            // moment of reading.
            const T first = T::fromJson(obj(c.json));
            clock.advance(1h);
            // A mismatch is recorded without leaving the loop, so one run reports the other
            // failing cases too.
            EXPECT_EQ(first, *c.expected);
            EXPECT_EQ(T::fromJson(obj(c.json)), first);
        } else {
            // The exception type matters: a different exception for a wrong JSON type would fail
            // the case as well.
            EXPECT_THROW(T::fromJson(obj(c.json)), ParseError);
        }
    }
}

// Builds an expected record from a default one, so that a case states just the fields that differ
// from the defaults and the rest of the record is still compared. T can't be deduced from a lambda
// through std::function, hence with<ActivityModel>(...) at the calls.
template <typename T> T with(std::function<void(T&)> change)
{
    T t;
    change(t);
    return t;
}

// Three outcomes are kept apart here. A missing key and a null both give the default, a time given
// as text that can't be read gives an absent time, and a value of the wrong JSON type fails the
// whole record. The number 1714552200000 is the same instant as 2024-05-01T08:30:00Z in epoch
// milliseconds and is refused all the same, because incoming times have to be text.
TEST(ActivityRecordsTest, AnActivityTakesItsDefaultsAndKeepsUnusableTimesAbsent)
{
    ManualClock clock(at("2024-06-01T00:00:00Z"));
    // The default record doubles as the expected result for replies whose values are null,
    // unreadable as times, or checked without being kept.
    const ActivityModel empty;
    expectReads<ActivityModel>(
        {
            {"{}", empty},
            {R"({"title": null, "content": null, "attendItems": null, "resources": null, "attended": null})",
             empty},
            // No time is made up from the moment of reading.
            {R"({"createTime": ""})", empty},
            {R"({"createTime": "yesterday", "signUpStartTime": "", "signUpEndTime": "2024-13-45T99:00:00Z"})",
             empty},
            {R"({"createTime": "2024-05-01T08:30:00Z", "signUpStartTime": "2024-05-02T09:00:00+08:00"})",
             with<ActivityModel>([](ActivityModel& m) {
                 m.createTime = at("2024-05-01T08:30:00Z");
                 // The offset is applied and not dropped: 09:00 at +08:00 is 01:00 UTC.
                 m.signUpStartTime = at("2024-05-02T01:00:00Z");
             })},
            {R"({"createTime": 1714552200000})", std::nullopt},
            {R"({"signUpEndTime": true})", std::nullopt},
            // Read but not kept: a date text that is no date passes, a wrong type does not.
            {R"({"updateTime": "not a date", "contentId": 3, "categoryCode": null, "blocked": false})",
             empty},
            {R"({"updateTime": 5})", std::nullopt},
            {R"({"needSignUp": "yes"})", std::nullopt},
            {R"({"pubTenantId": "9"})", std::nullopt},
            {R"({"signUpQrcodeUri": 1})", std::nullopt},
            {R"({"id": 7, "title": "讲座", "ageLow": 6, "ageHigh": 12, "genderLimit": "FEMALE",
                 "regionLimit": "AS156", "attended": true,
                 "pubId": {"idType": "TENANT", "tenantId": 9, "tenantName": "中心", "userId": 1},
                 "attendItems": [{"activityItemId": 70, "stage": "SIGN_UP"}, {}]})",
             with<ActivityModel>([](ActivityModel& m) {
                 m.id = 7;
                 m.title = "讲座";
                 m.ageLow = 6;
                 m.ageHigh = 12;
                 m.genderLimit = "FEMALE";
                 m.regionLimit = "AS156";
                 m.attended = true;
                 // PubId takes its members in the order idType, userId, tenantId, userNickname,
                 // tenantName and the two avatar addresses. The 1 is therefore the user and the 9
                 // the tenant, although the reply gives the tenant first.
                 m.pubId = PubId{"TENANT", 1, 9, std::nullopt, "中心", std::nullopt, std::nullopt};
                 // The empty object in the reply is kept as an entry with id 0 and stage
                 // "UNKNOWN"; it is not dropped. Resources are stricter: the entry with a type but
                 // no uri further down fails the whole activity.
                 m.attendItems = {{70, "SIGN_UP"}, {0, "UNKNOWN"}};
             })},
            {R"({"pubId": "center"})", std::nullopt},
            {R"({"attendItems": [1]})", std::nullopt},
            {R"({"attendItems": [{"stage": 2}]})", std::nullopt},
            {R"({"resources": [{"type": "IMAGE"}]})", std::nullopt},
            {R"({"ageLow": 6.5})", std::nullopt},
        },
        clock);
}

// The list order decides between several marked resources, and without a mark there is no cover;
// the first picture does not step in.
TEST(ActivityRecordsTest, TheCoverIsTheFirstMarkedResource)
{
    // A resource without the isCoverImage key counts as unmarked, just like one that says false.
    EXPECT_FALSE(ActivityModel::fromJson(
                     obj(R"({"resources": [{"uri": "/a.png", "isCoverImage": false}, {"uri": "/b.png"}]})"))
                     .coverImage());
    // The unmarked /a.png is passed over, /b.png is the first marked one, and the mark on /c.png
    // changes nothing.
    const auto cover = ActivityModel::fromJson(
                           obj(R"({"resources": [{"uri": "/a.png"}, {"uri": "/b.png", "isCoverImage": true},
                                                      {"uri": "/c.png", "isCoverImage": true}]})"))
                           .coverImage();
    // Fatal on purpose, since the next line dereferences the result.
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->uri, "/b.png");
}

// Three record types share the reading rules of the activity: null and missing are alike,
// unreadable time texts are absent, wrong types throw.
TEST(ActivityRecordsTest, ItemsSignUpsAndPaymentsReadLeniently)
{
    ManualClock clock(at("2024-06-01T00:00:00Z"));
    // A whole number such as 30 is accepted for the fee and read as 30.0, while the text "30" is
    // refused. The keys canPayAtv and activityId appear in the full reply but not in the expected
    // item; canPayAtv is type-checked even so, as the "no" case shows.
    expectReads<ActivityItemModel>(
        {
            {"{}", ActivityItemModel{}},
            {R"({"startTime": "", "endTime": "soon", "createTime": "x", "updateTime": null})",
             ActivityItemModel{}},
            {R"({"id": 70, "startTime": "2024-06-08T02:00:00Z", "endTime": "2024-06-08T04:00:00Z",
                 "locationDetail": "礼堂", "participantLimit": 30, "needFee": true, "feeAmount": 30,
                 "feeCurrencyUnit": "HKD", "canPayAtv": false, "activityId": 7})",
             ActivityItemModel{70, at("2024-06-08T02:00:00Z"), at("2024-06-08T04:00:00Z"), "礼堂", 30, true,
                               30.0, QStringLiteral("HKD")}},
            {R"({"feeAmount": 12.5})", with<ActivityItemModel>([](auto& m) { m.feeAmount = 12.5; })},
            {R"({"feeAmount": "30"})", std::nullopt},
            {R"({"startTime": 0})", std::nullopt},
            {R"({"canPayAtv": "no"})", std::nullopt},
            {R"({"writeOffQrcodeUri": 3})", std::nullopt},
            {R"({"feeCurrencyUnit": 3})", std::nullopt},
        },
        clock);
    // A missing limit means unlimited places, and a limit of 1 already counts as one.
    EXPECT_FALSE(ActivityItemModel::fromJson(obj("{}")).hasParticipantLimit());
    EXPECT_TRUE(ActivityItemModel::fromJson(obj(R"({"participantLimit": 1})")).hasParticipantLimit());

    // The actor is built from the nested signupId object. Null there gives the same default actor
    // as a missing key, but a bare "12", or a userId of the wrong type inside it, fails the whole
    // sign-up. The std::nullopt after the creation time is the update time the reply lacks.
    expectReads<ActivitySignUpModel>(
        {
            // Without an actor: one about whom nothing is known.
            {"{}", ActivitySignUpModel{}},
            {R"({"signupId": null, "createTime": "", "updateTime": "later"})", ActivitySignUpModel{}},
            {R"({"id": 5, "createTime": "2024-06-01T10:00:00Z", "contentId": 1, "activityId": 7,
                 "activityItemId": 70, "signupId": {"userId": 12, "userNickname": "阿明"},
                 "status": "PENDING", "remark": "带小孩"})",
             ActivitySignUpModel{5, at("2024-06-01T10:00:00Z"), std::nullopt, 1, 7, 70,
                                 ApplyUserModel{12, "阿明", std::nullopt, std::nullopt}, "PENDING",
                                 "带小孩"}},
            {R"({"signupId": "12"})", std::nullopt},
            {R"({"signupId": {"userId": "12"}})", std::nullopt},
            {R"({"createTime": 1})", std::nullopt},
        },
        clock);

    // Id, status and item id are what the expected payments state. The status falls back to
    // "UNPAID", as the reply with id 4 shows. Attendee and fee amount are checked for their types
    // although the record with id 3 shows neither of them.
    expectReads<ActivityPaymentModel>(
        {
            {"{}", ActivityPaymentModel{}},
            {R"({"id": 3, "status": "PAID", "attendee": null, "feeAmount": 30, "createTime": "?"})",
             ActivityPaymentModel{3, "PAID"}},
            {R"({"id": 4, "activityItemId": 11})", ActivityPaymentModel{4, "UNPAID", 11}},
            {R"({"attendee": {"userId": "12"}})", std::nullopt},
            {R"({"attendee": 12})", std::nullopt},
            {R"({"feeAmount": "30"})", std::nullopt},
            {R"({"paymentChannel": 1})", std::nullopt},
        },
        clock);
}

// The comparison is on the written text, so the order of the keys and the choice between null and
// leaving a key out both count. Times go out as epoch milliseconds, unlike the texts that come in.
TEST(ActivityRecordsTest, ANewActivityWritesItsKeysInTheServersOrder)
{
    // An item without a limit or a fee treats the two gaps differently: participantLimit is
    // written as null, while feeAmount is left out altogether.
    ActivityItemCreationModel free{at("2024-06-08T02:00:00Z"),
                                   at("2024-06-08T04:00:00Z"),
                                   "礼堂",
                                   std::nullopt,
                                   false,
                                   std::nullopt,
                                   "HKD"};
    // One millisecond either side of the epoch: the start must come out as -1 and the end as 1, so
    // times before 1970 keep their sign and milliseconds are not rounded away.
    ActivityItemCreationModel paid{
        at("1969-12-31T23:59:59.999Z"), at("1970-01-01T00:00:00.001Z"), "B", 20, true, 30.0, "HKD"};
    EXPECT_EQ(
        written(free.toJson()),
        R"({"startTime":1717812000000,"endTime":1717819200000,"locationAdCode":"","locationDetail":"礼堂",)"
        R"("participantLimit":null,"needFee":false,"feeCurrencyUnit":"HKD","canPayAtv":false})");
    // The amount 30.0 is written as 30, without a decimal part.
    EXPECT_EQ(written(paid.toJson()),
              R"({"startTime":-1,"endTime":1,"locationAdCode":"","locationDetail":"B","participantLimit":20,)"
              R"("needFee":true,"feeAmount":30,"feeCurrencyUnit":"HKD","canPayAtv":false})");

    ActivityCreationRequestModel request;
    request.title = "讲座";
    request.content = "内容";
    // The last member is left empty and adds no key to the resource in the expected text.
    request.resources = {
        ResourcePutRequest{"a.png", "封面.png", "/p/a.png", 10, "IMAGE", true, std::nullopt}};
    // The upper age stays unset, and its key is still written, as null.
    request.ageLow = 6;
    request.needSignUp = true;
    request.signUpStartTime = at("2024-06-01T00:00:00Z");
    request.signUpEndTime = at("2024-06-07T00:00:00Z");
    request.activityItems = {free};
    request.tags = {"长者", "健康"};
    request.publiclyAccessible = true;
    // Set while `targeted` still has its default of false, so that the first write below has
    // groups it must leave out.
    request.targetGroups = QStringList{"ELDERLY"};
    // The part common to the three expectations. It stops right after "targeted": so that each of
    // them adds its own value and ending. The item is spliced in from its own toJson(), whose text
    // was checked above.
    const QByteArray start =
        R"({"title":"讲座","content":"内容","categoryCode":null,"resources":[{"name":"a.png","originalName":"封面.png",)"
        R"("path":"/p/a.png","size":10,"resourceType":"IMAGE","isCoverImage":true}],"ageLow":6,"ageHigh":null,)"
        R"("genderLimit":null,"needSignUp":true,"signUpStartTime":1717200000000,"signUpEndTime":1717718400000,)"
        R"("needCheckIn":false,"needWriteOff":false,"activityItems":[)" +
        written(free.toJson()) + R"(],"tags":["长者","健康"],"publiclyAccessible":true,"targeted":)";

    // Target groups go out only for a targeted activity that has them.
    EXPECT_EQ(written(request.toJson()), start + "false}");
    // The next steps change the same request, so their order matters: the groups must still be set
    // for the first targeted write and gone for the second, which then has no targetGroups key,
    // not even a null one.
    request.targeted = true;
    EXPECT_EQ(written(request.toJson()), start + R"(true,"targetGroups":["ELDERLY"]})");
    request.targetGroups.reset();
    EXPECT_EQ(written(request.toJson()), start + "true}");
}

TEST(PubIdTest, APublisherMayLackAnythingButNoValueMayHaveTheWrongType)
{
    EXPECT_EQ(PubId::fromJson(obj("{}")), PubId{});
    EXPECT_EQ(PubId::fromJson(obj("{}")).idType, "USER");
    // The user id is 2^53 + 1, which a double can't hold, so this case also fails if ids are read
    // through a double. Seven distinct values make a swap of two members show up.
    EXPECT_EQ(PubId::fromJson(obj(R"({"idType": "TENANT", "userId": 9007199254740993, "tenantId": 3,
                                      "userNickname": "阿明", "tenantName": "中心",
                                      "userAvatarUri": "/u.png", "tenantAvatarUri": "/t.png"})")),
              (PubId{"TENANT", 9007199254740993LL, 3, "阿明", "中心", "/u.png", "/t.png"}));
    // One wrong type per reply, so that no failure can hide behind another.
    for (const char* bad :
         {R"({"idType": 1})", R"({"userId": "1"})", R"({"tenantName": 2})", R"({"tenantAvatarUri": []})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PubId::fromJson(obj(bad)), ParseError);
    }
}

} // namespace
