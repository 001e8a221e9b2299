/*
 * Runs the appointment repository through the same kind of exchange table: a call, the request it
 * should send, and the answers with their expected outcomes. The four list operations share one
 * set of answers, because each reports business failures with a fixed text of its own, and each
 * row appends cases for its own nested fields. The writes report a prefix followed by the details
 * and take their answers from noneShapeAnswers.
 */
#include "repositories/appointment_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Holds the repository under test next to what RepositoryTest provides. GoogleTest runs SetUp
// before each test, so each one starts with a new repository.
class AppointmentRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // Must precede the construction below, which dereferences api.
        RepositoryTest::SetUp();
        repo = std::make_unique<AppointmentRepository>(*api);
    }
    std::unique_ptr<AppointmentRepository> repo;
};

// Three of the lists here arrive under the key "content", but the user's own schedules come as a
// page under "records". Sending the wrong one is no error: getMySchedules given {"content":
// [slot]} finds no records and returns an empty list.
QJsonObject content(const QJsonArray& entries)
{
    return QJsonObject{{"content", entries}};
}

// A slot may have no id, and the dash keeps that apart from an id of 0. The full slot reads "8x2"
// and an empty entry "-x0", its capacity falling back to 0.
const auto slotSummary = joinedBy<Schedule>([](const Schedule& s) {
    return (s.id ? QString::number(*s.id) : QStringLiteral("-")) + "x" + QString::number(s.capacity);
});

/// The answers of a list operation whose failure text is fixed.
QList<Answer> fixedListAnswers(const QString& text, const Reply& oneEntry, const QString& oneSummary,
                               const QString& entriesKey)
{
    // A missing entries key counts as an empty list, whereas one that holds text, or a bare array
    // in place of the object, is a parse error. Despite its name, oneEntry may hold several
    // entries, as long as oneSummary lists them all.
    return {
        {oneEntry, Outcome::ok(), oneSummary},
        {envelope(), Outcome::ok(), ""},
        {envelope(QJsonObject{}), Outcome::ok(), ""},
        // The server's message is never shown.
        {businessError(1, "服务器说明"), Outcome::business(text)},
        {Reply::empty(), Outcome::business(text)},
        {envelope(QJsonObject{{entriesKey, "none"}}), Outcome::parse()},
        {envelope(QJsonArray{}), Outcome::parse()},
        {Reply::json(QJsonObject{{"message", "bad gateway"}}, 502), Outcome::api("bad gateway", 502)},
    };
}

// An id can go into the path, the query or the body, and the rows fix which one each operation
// uses: booking sends scheduleId in the body, while cancelling puts the booking id in the path and
// sends no body.
TEST_F(AppointmentRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // The list formatter shows just id and capacity, but the times and the nested tenant must
    // parse as well for the row to succeed.
    const QJsonObject slot{{"id", 8},
                           {"startTime", "2024-06-03T02:00:00Z"},
                           {"endTime", "2024-06-03T03:00:00Z"},
                           {"capacity", 2},
                           {"tenant", QJsonObject{{"userNickname", "王姑娘"}}}};
    // The fault lies one level down, a tenantId sent as text. It proves that a nested type error
    // fails the whole list and does not leave a half-filled slot.
    const QJsonObject badSlot{{"tenant", QJsonObject{{"tenantId", "3"}}}};
    runRows({
        {"personnel",
         [&] {
             // The person sits inside tenantUser in each entry. An entry without it still yields a
             // person, with id 0 and the placeholder name 未知人员.
             return summarize(repo->getAppointmentPersonnel(3),
                              joinedBy<AppointmentPersonnel>([](const auto& p) {
                                  return QString::number(p.userId) + ":" + p.userNickname;
                              }));
         },
         "GET",
         "/appointments/personnel",
         "tenantId=3",
         {},
         std::nullopt,
         fixedListAnswers(
             "获取可预约人员列表失败",
             envelope(
                 content({QJsonObject{{"tenantUser", QJsonObject{{"userId", 4}, {"userNickname", "王姑娘"}}}},
                          QJsonObject{}})),
             "4:王姑娘,0:未知人员", "content") +
             QList<Answer>{{envelope(content({QJsonObject{{"position", 5}}})), Outcome::parse()}}},
        {"my bookings",
         [&] {
             // The tenant name is taken from the nested tenantUser object. Without that object the
             // booking is kept, with status UNKNOWN and no name.
             return summarize(repo->getMyBookings(), joinedBy<Appointment>([](const Appointment& a) {
                                  return QString::number(a.id) + ":" + a.status + ":" +
                                         a.tenantName.value_or("-");
                              }));
         },
         "GET",
         "/appointments",
         {},
         {},
         std::nullopt,
         fixedListAnswers("获取我的预约列表失败",
                          envelope(content({QJsonObject{{"id", 2},
                                                        {"status", "CONFIRMED"},
                                                        {"tenantUser", QJsonObject{{"tenantName", "中心"}}}},
                                            QJsonObject{{"id", 3}}})),
                          "2:CONFIRMED:中心,3:UNKNOWN:-", "content") +
             QList<Answer>{{envelope(content({QJsonObject{{"tenantUser", "中心"}}})), Outcome::parse()}}},
        {"slotSummary of a staff member",
         [&] {
             // The staff id is too large for a double to hold exactly, so the query shows that it
             // is written as a whole number.
             return summarize(repo->getSchedulesForPersonnel(3, Q_INT64_C(1790000000000000004)), slotSummary);
         },
         "GET",
         "/appointments/schedules",
         "tenantId=3&tenantUserId=1790000000000000004",
         {},
         std::nullopt,
         fixedListAnswers("获取排班列表失败", envelope(content({slot, QJsonObject{}})), "8x2,-x0",
                          "content") +
             QList<Answer>{{envelope(content({badSlot})), Outcome::parse()}}},
        {"my slotSummary",
         [&] { return summarize(repo->getMySchedules(), slotSummary); },
         "GET",
         "/tenant/appointments/schedules",
         {},
         {},
         std::nullopt,
         fixedListAnswers("获取我的排班列表失败", envelope(pageOf({slot})), "8x2", "records") +
             QList<Answer>{{envelope(content({slot})), Outcome::ok(), ""},
                           {envelope(pageOf({badSlot})), Outcome::parse()}}},
        {"book",
         [&] { return done(repo->bookAppointment(8)); },
         "POST",
         "/appointments",
         {},
         R"({"scheduleId":8})",
         std::nullopt,
         noneShapeAnswers("预约失败: ")},
        {"cancel",
         [&] { return done(repo->cancelBooking(Q_INT64_C(1790000000000000002))); },
         "DELETE",
         "/appointments/1790000000000000002",
         {},
         {},
         QByteArray(),
         noneShapeAnswers("取消预约失败: ")},
        {"create slot",
         [&] {
             // 10:00 at +08:00 is 02:00 UTC, sent as 1717380000000. The end lies one millisecond
             // before the epoch and must go out as -1, so negative times are neither clamped nor
             // dropped. It also precedes the start, which shows that the repository sends both
             // times as given.
             return done(repo->createSchedule(
                 QDateTime::fromString("2024-06-03T10:00:00+08:00", Qt::ISODate),
                 QDateTime::fromString("1969-12-31T23:59:59.999Z", Qt::ISODateWithMs), 3, 1));
         },
         "POST",
         "/tenant/appointments/schedule",
         {},
         R"({"startTime":1717380000000,"endTime":-1,"capacity":3,"positionId":1})",
         std::nullopt,
         noneShapeAnswers("创建排班失败: ")},
        {"delete slot",
         [&] { return done(repo->deleteSchedule(8)); },
         "DELETE",
         "/tenant/appointments/schedule/8",
         {},
         {},
         std::nullopt,
         noneShapeAnswers("删除排班失败: ")},
    });
}

} // namespace
