// The appointment records: lenient times in local time, nested objects that
// may be missing, and which bookings count as upcoming on the clock.
#include "models/appointment/appointment.h"
#include "models/appointment/appointment_personnel.h"
#include "models/appointment/schedule.h"
#include "models/support/parse_error.h"
#include "platform/time/clock.h"

#include "models/json_fixture.h"
#include "models/record_times.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// Id, nickname and avatar are lifted out of the nested tenantUser object. The position is checked
// for being text, yet the expected record has no place for it.
TEST(AppointmentRecordsTest, PersonnelReadTheirNestedStaffMember)
{
    struct Case
    {
        const char* json;
        std::optional<AppointmentPersonnel> expected;
    };
    // The default record stands for a staff member about whom nothing is known. It is expected for
    // a missing or null tenantUser and also for a null nickname inside one.
    const AppointmentPersonnel unknown;
    const Case cases[] = {
        {"{}", unknown},
        {R"({"tenantUser": null, "position": null})", unknown},
        {R"({"tenantUser": {"userId": 4, "userNickname": "王姑娘", "userAvatarUri": "/a.png"},
             "position": "社工"})",
         AppointmentPersonnel{4, "王姑娘", "/a.png"}},
        {R"({"tenantUser": {"userNickname": null}})", unknown},
        {R"({"position": 5})", std::nullopt},
        {R"({"tenantUser": "王姑娘"})", std::nullopt},
        {R"({"tenantUser": {"userId": "4"}})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected) {
            EXPECT_EQ(AppointmentPersonnel::fromJson(obj(c.json)), *c.expected);
        } else {
            EXPECT_THROW(AppointmentPersonnel::fromJson(obj(c.json)), ParseError);
        }
    }
    // Pins the defaults themselves; the table alone compares against them without saying what they
    // are.
    EXPECT_EQ(unknown.userNickname, "未知人员");
    EXPECT_FALSE(unknown.userAvatarUri);
}

// The slot takes the nickname from the nested `tenant` object and its other compared fields from
// the top level. The ids for position, tenant and staff member are type-checked without appearing
// in the expected slot.
TEST(AppointmentRecordsTest, SlotsReadTimesAsLocalAndLookInsideTenantForMissingIds)
{
    ManualClock clock(at("2024-06-01T00:00:00Z"));
    struct Case
    {
        const char* json;
        std::optional<Schedule> expected;
    };
    // In the full case the end is given as 10:30 at +08:00, which is 02:30 UTC, half an hour after
    // the start.
    const Case cases[] = {
        {"{}", Schedule{}},
        // No made-up time for a missing or unreadable one.
        {R"({"startTime": "", "endTime": "tomorrow"})", Schedule{}},
        {R"({"id": 8, "startTime": "2024-06-03T02:00:00Z", "endTime": "2024-06-03T10:30:00+08:00",
             "capacity": 2, "positionName": "社工", "positionId": 1, "tenantId": 3, "tenantUserId": 4,
             "tenant": {"userNickname": "王姑娘", "userAvatarUri": "/a.png"}})",
         Schedule{8, at("2024-06-03T02:00:00Z"), at("2024-06-03T02:30:00Z"), 2, "社工", "王姑娘"}},
        // The ids may come only inside `tenant`, and are checked there.
        {R"({"tenant": {"tenantId": 3, "userId": 4}})", Schedule{}},
        {R"({"tenant": {"tenantId": "3"}})", std::nullopt},
        {R"({"tenant": {"userId": "4"}})", std::nullopt},
        // ... but only when the top-level key is missing.
        {R"({"tenantId": 3, "tenantUserId": 4, "tenant": {"tenantId": "3", "userId": "4"}})", Schedule{}},
        {R"({"tenantId": "3"})", std::nullopt},
        {R"({"positionId": "1"})", std::nullopt},
        {R"({"startTime": 1717380000000})", std::nullopt},
        {R"({"tenant": {"userAvatarUri": 1}})", std::nullopt},
        {R"({"tenant": "中心"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected) {
            const Schedule read = Schedule::fromJson(obj(c.json));
            EXPECT_EQ(read, *c.expected);
            // The second reading happens an hour later on the clock and must give the same slot,
            // which rules out times filled in from the current moment.
            clock.advance(1h);
            EXPECT_EQ(Schedule::fromJson(obj(c.json)), read);
        } else {
            EXPECT_THROW(Schedule::fromJson(obj(c.json)), ParseError);
        }
    }
    // The instant the text names, shown in local time.
    const Schedule utc = Schedule::fromJson(obj(R"({"startTime": "2024-06-03T02:00:00Z"})"));
    ASSERT_TRUE(utc.startTime);
    // The time spec needs its own check because QDateTime's == compares instants and would accept
    // a UTC value here. The next line confirms that the conversion did not move the instant.
    EXPECT_EQ(utc.startTime->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(utc.startTime->toMSecsSinceEpoch(), at("2024-06-03T02:00:00Z").toMSecsSinceEpoch());
}

// A booking carries its slot's times at its own top level, and its slot is put together from them.
TEST(AppointmentRecordsTest, ABookingBuildsItsSlotFromItsOwnKeys)
{
    const Appointment bare = Appointment::fromJson(obj(R"({"id": 2, "scheduleId": 8,
        "startTime": "2024-06-03T02:00:00Z", "endTime": "2024-06-03T03:00:00Z"})"));
    EXPECT_EQ(bare.status, "UNKNOWN");
    EXPECT_FALSE(bare.tenantName);
    EXPECT_FALSE(bare.userNickname);
    // The slot's id is 8, from scheduleId, and not the booking's own id 2. Capacity and names,
    // which the booking does not give, stay at their defaults.
    EXPECT_EQ(bare.schedule, (Schedule{8, at("2024-06-03T02:00:00Z"), at("2024-06-03T03:00:00Z"), 0,
                                       std::nullopt, std::nullopt}));

    const Appointment full = Appointment::fromJson(obj(R"({"id": 2, "status": "CONFIRMED",
        "tenantUser": {"tenantName": "中心", "userNickname": "王姑娘", "tenantId": 3, "userId": 4,
                       "userAvatarUri": "/a.png"}})"));
    EXPECT_EQ(full.tenantName, "中心");
    EXPECT_EQ(full.userNickname, "王姑娘");
    // The staff member's name goes to the booking alone. With no slot keys in the reply, the slot
    // stays a default one.
    EXPECT_EQ(full.schedule, Schedule{});

    // A wrong type fails the booking at any of these depths: the nested object itself, a key
    // inside it, or a key at the top level.
    for (const char* bad : {R"({"tenantUser": "中心"})", R"({"tenantUser": {"userId": "4"}})",
                            R"({"tenantUser": {"userAvatarUri": 1}})", R"({"scheduleId": "8"})",
                            R"({"endTime": 5})", R"({"status": 1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Appointment::fromJson(obj(bad)), ParseError);
    }
}

// One booking object is asked twice with different times, so the answer has to come from the time
// passed in and not from anything fixed while reading. A booking counts as upcoming when it is
// CONFIRMED and its end lies strictly after that time.
TEST(AppointmentRecordsTest, UpcomingFollowsTheClockNotTheMomentOfReading)
{
    struct Case
    {
        const char* json;
        bool upcomingNow;
        bool upcomingInThreeHours;
    };
    // The clock starts at 01:00 UTC. An end at 03:00 is still ahead then and past at 04:00, three
    // hours later. An end at exactly 01:00 is already over.
    const Case cases[] = {
        {R"({"status": "CONFIRMED", "endTime": "2024-06-03T03:00:00Z"})", true, false},
        {R"({"status": "CONFIRMED", "endTime": "2024-06-03T01:00:00Z"})", false, false},
        {R"({"status": "CANCELLED", "endTime": "2024-06-03T03:00:00Z"})", false, false},
        {R"({"endTime": "2024-06-03T03:00:00Z"})", false, false},
        // Whether a booking whose end is unknown is over nobody can tell: it is not upcoming.
        {R"({"status": "CONFIRMED"})", false, false},
        {R"({"status": "CONFIRMED", "endTime": "not a time"})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh clock for every case, so the three hours added below do not pile up from one
        // case to the next.
        ManualClock clock(at("2024-06-03T01:00:00Z"));
        const Appointment booking = Appointment::fromJson(obj(c.json));
        const QDateTime start = clock.now();
        EXPECT_EQ(booking.isUpcoming(clock.now()), c.upcomingNow);
        clock.advance(3h);
        // Guards the test itself: had the clock not moved, the second question would only repeat
        // the first.
        EXPECT_EQ(clock.now(), start.addSecs(3 * 3600));
        EXPECT_EQ(booking.isUpcoming(clock.now()), c.upcomingInThreeHours);
    }
}

} // namespace
