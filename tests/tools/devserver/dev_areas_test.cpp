// The development server's activity, appointment, questionnaire and partner
// areas, driven by the app's own repositories as the pages will use them.
#include "dev_activity_api.h"
#include "dev_api.h"
#include "dev_appointment_api.h"
#include "dev_partner_api.h"
#include "dev_questionnaire_api.h"

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/appointment_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/partner_repository.h"
#include "repositories/questionnaire_repository.h"
#include "services/auth_service.h"

#include "support/async.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// All three sample accounts below share this password, which lets signIn take only a phone number.
const QString kPassword = QStringLiteral("Passw0rd!");
const QString kDemo = QStringLiteral("+85260000001");
// Publishes appointment slots for the community centre, and has partner applications of its own.
const QString kStaff = QStringLiteral("+85260000003");
// Reviews partner applications, but only when signed in for the platform's organisation.
const QString kOperator = QStringLiteral("+85260000004");

// Turns a list into one text per element, so that a single comparison checks contents, order and
// length, and a failure prints both lists.
template <typename T, typename F> QStringList each(const QList<T>& list, F field)
{
    QStringList out;
    for (const T& item : list)
        out << field(item);
    return out;
}

// Puts the sign-in area and the four others on one server, since the areas need its accounts and
// tokens. Every test starts from untouched sample data, so the tests can change it freely and
// count on fixed positions in the lists.
class DevAreasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process, so one left by an earlier test would make
        // the guest requests below carry its token.
        AuthService::clear();
        session.install(server);
        activityArea.install(server);
        appointmentArea.install(server);
        questionnaireArea.install(server);
        partnerArea.install(server);
    }
    void TearDown() override { AuthService::clear(); }

    /// Signs in with the sample password; with an organisation id, acts as it.
    void signIn(const QString& phone, std::optional<qint64> tenantId = std::nullopt)
    {
        // Drops the previous user first, so the sign-in request does not carry that user's token.
        AuthService::clear();
        const ApiResponse reply =
            awaitTask(auth.login(phone, "MOBILE", QString::fromLatin1(kPassword.toUtf8().toBase64())));
        QString token = reply.data.toObject().value("data").toObject().value("token").toString();
        // Leaves only signIn, not the calling test: the test goes on without a session and its
        // later checks fail as well.
        ASSERT_FALSE(token.isEmpty());
        // Published before the organisation is dealt with, because the request for an organisation
        // token is made with the personal one.
        AuthService::publish(SessionSnapshot{token, std::nullopt, false});
        if (tenantId) {
            token = awaitTask(auth.getTokenForAccount(QString::number(*tenantId), "TENANT"));
            // From here on the personal token is replaced: requests act for the organisation until
            // signIn is called again.
            AuthService::publish(SessionSnapshot{token, std::nullopt, true});
        }
    }

    // The four areas are constructed from this object, so it has to be declared before them. In
    // the same way the server comes before the client, and the client before the repositories.
    DevApi session{SampleData::standard(), TokenIssuer()};
    DevActivityApi activityArea{session};
    DevAppointmentApi appointmentArea{session};
    DevQuestionnaireApi questionnaireArea{session};
    DevPartnerApi partnerArea{session};
    RestServer server;
    ApiClient client{AppConfig(server.baseUrl(), server.baseUrl(), QStringLiteral("wss://127.0.0.1:9"),
                               QStringLiteral("https://127.0.0.1:9"), QStringLiteral("https://127.0.0.1:9"))};
    AuthRepository auth{client};
    ActivityRepository activities{client};
    AppointmentRepository appointments{client};
    QuestionnaireRepository questionnaires{client};
    PartnerRepository partners{client};
};

// Follows one sign-up through its stages, PENDING, CONFIRMED, check-in and WRITE_OFF, changing
// between the attendee and the organiser as each step requires. At each stage it also tries a step
// that is out of turn and expects the refusal.
TEST_F(DevAreasTest, ActivitiesGoFromSignUpThroughConfirmationToWriteOff)
{
    // A guest sees every activity, newest first, with items and no standing of its own.
    const QList<ActivityModel> all = awaitTask(activities.getActivities());
    // The positions in this list are used throughout the test: 0 is the first-aid course, 1 the
    // workshop, 2 the health talk, 3 the sports day and 4 the beach cleaning.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(each(all, [](const ActivityModel& a) { return a.title; }),
              (QStringList{"急救证书课程", "亲子手工工作坊", "长者健康讲座", "社区亲子运动会", "海滨清洁日"}));
    EXPECT_FALSE(all[0].attended);
    EXPECT_EQ(all[2].pubId->tenantName, QStringLiteral("栖谷社区服务中心"));
    // With an organisation id the list is narrowed to what that organisation runs.
    EXPECT_EQ(awaitTask(activities.getActivities(SampleData::kVolunteerGroupId)).size(), 1);
    const ActivityModel talk = all[2];
    const QList<ActivityItemModel> talkItems = awaitTask(activities.getActivityItems(talk.id));
    ASSERT_EQ(talkItems.size(), 2);
    ASSERT_TRUE(talkItems[0].startTime);
    // The sample times are compared with the present moment, so the data has to be laid out around
    // the day of the run rather than on fixed dates.
    EXPECT_GT(*talkItems[0].startTime, QDateTime::currentDateTimeUtc());
    const QList<ActivityItemModel> workshopItems = awaitTask(activities.getActivityItems(all[1].id));
    EXPECT_EQ(workshopItems[0].feeAmount, 50.0);
    EXPECT_EQ(workshopItems[0].feeCurrencyUnit, QStringLiteral("HKD"));
    const QList<ActivityItemModel> courseItems = awaitTask(activities.getActivityItems(all[0].id));
    ASSERT_EQ(courseItems.size(), 2);
    EXPECT_EQ(courseItems[0].feeCurrencyUnit, QStringLiteral("CNY"));
    // One window not yet open, one closed, the others open now.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(each(all,
                   [&](const ActivityModel& a) {
                       // Both ends of the window are dereferenced, so each sample activity must
                       // have them. An activity that opens tomorrow reads "later", one that closed
                       // yesterday "closed", and any other "open".
                       return QString(*a.signUpStartTime > at ? "later" : *a.signUpEndTime < at ? "closed" : "open");
                   }),
              (QStringList{"later", "open", "open", "closed", "open"}));
    // A business failure joins the app's own prefix, naming the action, to the server's reason
    // after the colon.
    EXPECT_EQ(outcomeOf(activities.getActivityDetail(42)), Outcome::business("获取活动详情失败: 活动不存在"));

    // The sample user's own standing.
    signIn(kDemo);
    const QList<ActivityModel> mine = awaitTask(activities.getMyActivities());
    EXPECT_EQ(each(mine, [](const ActivityModel& a) { return a.title; }),
              (QStringList{"亲子手工工作坊", "社区亲子运动会", "海滨清洁日"}));
    // The stage is kept for each session and not for the activity: on the beach cleaning one
    // session is written off while the other is only signed up for.
    EXPECT_EQ(each(mine[2].attendItems, [](const AttendItem& i) { return i.stage; }),
              (QStringList{"WRITE_OFF", "SIGN_UP"}));
    // Outside the window nothing is taken.
    for (const ActivityModel& closed : {all[0], all[3]}) {
        const QList<ActivityItemModel> closedItems = awaitTask(activities.getActivityItems(closed.id));
        EXPECT_EQ(outcomeOf(activities.signUpForActivity(closed.id, {closedItems.last().id})),
                  Outcome::business("报名失败: 不在报名时间内"));
    }

    // Only the second session of the talk is taken; the same session has to be used in every later
    // step of this test.
    awaitTask(activities.signUpForActivity(talk.id, {talkItems[1].id}));
    EXPECT_EQ(outcomeOf(activities.signUpForActivity(talk.id, {talkItems[1].id})),
              Outcome::business("报名失败: 您已报名该场次"));
    // The flag belongs to whoever is signed in, so it turns true once this user has a sign-up.
    EXPECT_TRUE(awaitTask(activities.getActivityDetail(talk.id)).attended);
    const auto pending =
        awaitTask(activities.getSignUpDetail(talk.id, talkItems[1].id, SampleData::kDemoUserId));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->status, "PENDING");
    EXPECT_EQ(pending->signupId.userNickname, QStringLiteral("陈大文"));
    // Check-in is refused until the organiser has confirmed, which keeps the stages in order.
    EXPECT_EQ(outcomeOf(activities.checkIn(talk.id, talkItems[1].id)),
              Outcome::business("签到失败: 报名尚未确认"));
    // Only the organiser confirms.
    EXPECT_EQ(outcomeOf(activities.confirmSignUps(talk.id, {pending->id})),
              Outcome::business("确认报名失败: 只有主办服务号可以管理该活动"));

    signIn(kDemo, SampleData::kCommunityCentreId);
    const QList<ActivitySignUpModel> signUps = awaitTask(activities.getSignUps(talk.id));
    // One sign-up was confirmed in the sample data, and the new one is among the two still
    // pending.
    EXPECT_EQ(each(signUps, [](const ActivitySignUpModel& s) { return s.status; }),
              (QStringList{"CONFIRMED", "PENDING", "PENDING"}));
    awaitTask(activities.confirmSignUps(talk.id, {pending->id}));
    const ActivityModel workshop = all[1];
    const QList<ActivityPaymentModel> unpaid =
        awaitTask(activities.getPayments(workshop.id, SampleData::kDemoUserId, QString("UNPAID")));
    // The sample data already holds one unpaid fee of this user for the workshop.
    ASSERT_EQ(unpaid.size(), 1);
    awaitTask(activities.confirmPayments(workshop.id, {unpaid[0].id}));
    EXPECT_TRUE(
        awaitTask(activities.getPayments(workshop.id, SampleData::kDemoUserId, QString("UNPAID"))).isEmpty());
    // An empty status stands for no filter. It shows that the payment was kept and marked PAID,
    // and did not just drop out of the unpaid list.
    EXPECT_EQ(each(awaitTask(activities.getPayments(workshop.id, SampleData::kDemoUserId, QString(""))),
                   [](const ActivityPaymentModel& p) { return p.status; }),
              QStringList{"PAID"});

    ActivityCreationRequestModel request;
    request.title = QStringLiteral("太极入门班");
    request.needSignUp = true;
    request.signUpStartTime = QDateTime::currentDateTimeUtc().addDays(-1);
    request.signUpEndTime = QDateTime::currentDateTimeUtc().addDays(5);
    // One session of 3600 seconds, six days from now, a day after sign-up closes.
    request.activityItems = {{QDateTime::currentDateTimeUtc().addDays(6),
                              QDateTime::currentDateTimeUtc().addDays(6).addSecs(3600),
                              QStringLiteral("天台花园"), 20, false, std::nullopt, "HKD"}};
    awaitTask(activities.createActivity(request));
    // The newest activity leads the list, so the one just created is found at the front.
    EXPECT_EQ(awaitTask(activities.getActivities(SampleData::kCommunityCentreId)).first().title,
              QStringLiteral("太极入门班"));

    // Confirmed: check in, then write off, each once.
    signIn(kDemo);
    // Done with the attendee's personal token again, not with the organiser's.
    awaitTask(activities.checkIn(talk.id, talkItems[1].id));
    EXPECT_EQ(outcomeOf(activities.checkIn(talk.id, talkItems[1].id)),
              Outcome::business("签到失败: 您已签到"));
    awaitTask(activities.writeOff(talk.id, talkItems[1].id));
    EXPECT_EQ(outcomeOf(activities.writeOff(talk.id, talkItems[1].id)),
              Outcome::business("核销失败: 您已核销"));
    // One entry only: the later stage replaces the earlier ones for that session instead of being
    // added beside them.
    EXPECT_EQ(awaitTask(activities.getActivityDetail(talk.id)).attendItems,
              (QList<AttendItem>{{talkItems[1].id, "WRITE_OFF"}}));
}

// Checks that the sample data is varied enough for the organiser's page, then that a payment
// confirmed for one attendee changes that attendee's sign-up alone.
TEST_F(DevAreasTest, TheOrganisersWorkshopFillsMoreThanOnePageWithPaymentsInEveryState)
{
    // What the organiser's detail page shows: the workshop's sign-ups run
    // past one page of 20, some still waiting, and its attendees' payments
    // are paid, owing or not on record yet.
    signIn(kDemo, SampleData::kCommunityCentreId);
    const QList<ActivityModel> all = awaitTask(activities.getActivities(SampleData::kCommunityCentreId));
    // Found by title, because this list holds just the centre's own activities and its positions
    // differ from those in the full list.
    const auto workshop = std::find_if(all.cbegin(), all.cend(),
                                       [](const ActivityModel& a) { return a.title == QStringLiteral("亲子手工工作坊"); });
    ASSERT_NE(workshop, all.cend());
    // Pages count from 1. The same size has to be used for both, or they would overlap or leave a
    // gap.
    const Page<ActivitySignUpModel> first = awaitTask(activities.getSignUpsPage(workshop->id, 1, 20));
    const Page<ActivitySignUpModel> second = awaitTask(activities.getSignUpsPage(workshop->id, 2, 20));
    EXPECT_EQ(first.items.size(), 20);
    EXPECT_GT(first.total, 20);
    // Two pages are enough for the whole list: with 23 sign-ups, say, the first would hold 20 and
    // the second 3.
    EXPECT_EQ(first.items.size() + second.items.size(), first.total);
    QSet<qint64> ids;
    QSet<QString> statuses;
    for (const Page<ActivitySignUpModel>* page : {&first, &second}) {
        for (const ActivitySignUpModel& s : page->items) {
            ids.insert(s.id);
            statuses.insert(s.status);
            EXPECT_FALSE(s.signupId.userNickname.value_or(QString()).isEmpty()) << s.id;
        }
    }
    // A set drops repeats, so an id that came on both pages would make it smaller than the total.
    EXPECT_EQ(ids.size(), first.total) << "no sign-up on both pages";
    EXPECT_EQ(statuses, (QSet<QString>{"PENDING", "CONFIRMED", "PAID"}));

    QSet<QString> standing;
    QSet<bool> namingTheirSession;
    for (const Page<ActivitySignUpModel>* page : {&first, &second}) {
        for (const ActivitySignUpModel& s : page->items) {
            const QList<ActivityPaymentModel> paid =
                awaitTask(activities.getPayments(workshop->id, s.signupId.userId.value_or(0), QString()));
            // An attendee with several payments is represented by the first, and one without
            // payments counts as "none".
            standing.insert(paid.isEmpty() ? QStringLiteral("none") : paid.first().status);
            for (const ActivityPaymentModel& p : paid)
                namingTheirSession.insert(p.activityItemId.has_value());
        }
    }
    EXPECT_EQ(standing, (QSet<QString>{"none", "UNPAID", "PAID"}));
    // Payments that name their session and payments that do not.
    EXPECT_EQ(namingTheirSession, (QSet<bool>{true, false}));

    // Confirming what a confirmed attendee owes makes the sign-up read as paid.
    std::optional<ActivitySignUpModel> owingOne;
    for (const ActivitySignUpModel& s : first.items) {
        // Once one is found the rest are passed over without another request. PENDING ones are
        // left out because the case wanted is a confirmed sign-up that is still owed for.
        if (s.status != "CONFIRMED" || owingOne) continue;
        if (!awaitTask(activities.getPayments(workshop->id, s.signupId.userId.value_or(0), QString("UNPAID"))).isEmpty())
            owingOne = s;
    }
    ASSERT_TRUE(owingOne);
    const qint64 attendee = owingOne->signupId.userId.value_or(0);
    // Gathers everything this attendee owes and not just one payment, so that nothing is left
    // unpaid when the status is read again.
    QList<qint64> unpaidIds;
    for (const ActivityPaymentModel& p : awaitTask(activities.getPayments(workshop->id, attendee, QString("UNPAID"))))
        unpaidIds << p.id;
    awaitTask(activities.confirmPayments(workshop->id, unpaidIds));
    const QList<ActivitySignUpModel> after = awaitTask(activities.getSignUpsPage(workshop->id, 1, 20)).items;
    // Looked up by id, so the check does not depend on the row keeping its place on the page.
    const auto row = std::find_if(after.cbegin(), after.cend(),
                                  [&](const ActivitySignUpModel& s) { return s.id == owingOne->id; });
    ASSERT_NE(row, after.cend());
    EXPECT_EQ(row->status, "PAID");
    // Nobody else's sign-up changes with it (a confirmed one whose payment
    // was already paid stays as it was).
    for (const ActivitySignUpModel& s : after) {
        const auto before = std::find_if(first.items.cbegin(), first.items.cend(),
                                         [&](const ActivitySignUpModel& b) { return b.id == s.id; });
        // A row that was not on the page before has nothing to be compared with and is passed
        // over.
        if (s.id != owingOne->id && before != first.items.cend()) EXPECT_EQ(s.status, before->status) << s.id;
    }

    // The first-aid course's attendee owes for each day on its own.
    const auto course = std::find_if(all.cbegin(), all.cend(),
                                     [](const ActivityModel& a) { return a.title == QStringLiteral("急救证书课程"); });
    ASSERT_NE(course, all.cend());
    const QList<ActivitySignUpModel> both = awaitTask(activities.getSignUps(course->id));
    // Two sign-ups of one attendee, one for each day, which is why the payments of the first one's
    // user cover both.
    ASSERT_EQ(both.size(), 2);
    const QList<ActivityPaymentModel> owing =
        awaitTask(activities.getPayments(course->id, both[0].signupId.userId.value_or(0), QString("UNPAID")));
    ASSERT_EQ(owing.size(), 2);
    // Two payments for the same session would also give a size of 2, so the sessions are compared
    // as well.
    EXPECT_NE(owing[0].activityItemId, owing[1].activityItemId);

    // Another organisation's member sees none of it.
    signIn(kDemo);
    // This is the personal token of the same user who saw the list a moment ago. Only the kind of
    // failure is checked, not its text.
    EXPECT_EQ(outcomeOf(activities.getSignUpsPage(workshop->id, 1, 20)).kind, Outcome::Kind::Business);
}

// A sign-up that has reached PAID must count as confirmed for check-in and write-off. The first
// test takes that path from CONFIRMED, so a check for that one status alone would pass there and
// fail here.
TEST_F(DevAreasTest, APaidSignUpChecksInAndIsWrittenOff)
{
    // Read as a guest, before any sign-in. The copies stay valid through the changes of user
    // below, since only their ids and titles are used.
    const QList<ActivityModel> all = awaitTask(activities.getActivities(SampleData::kCommunityCentreId));
    const auto titled = [&](const QString& title) {
        // Returns a copy, and dereferences the result without comparing it with the end, so the
        // title must be one from the sample data.
        return *std::find_if(all.cbegin(), all.cend(), [&](const ActivityModel& a) { return a.title == title; });
    };
    const ActivityModel workshop = titled(QStringLiteral("亲子手工工作坊"));
    const qint64 session = awaitTask(activities.getActivityItems(workshop.id)).at(0).id;
    const qint64 demo = SampleData::kDemoUserId;

    // The organiser confirms 陈大文's sign-up, then his payment, as the
    // management page does.
    signIn(kDemo, SampleData::kCommunityCentreId);
    // Looked up by activity, session and user together, which name a single sign-up.
    const auto mine = awaitTask(activities.getSignUpDetail(workshop.id, session, demo));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->status, "PENDING");
    // The sign-up is confirmed before the payment: the payment then moves it from CONFIRMED to
    // PAID.
    awaitTask(activities.confirmSignUps(workshop.id, {mine->id}));
    QList<qint64> owed;
    for (const ActivityPaymentModel& p : awaitTask(activities.getPayments(workshop.id, demo, QString("UNPAID"))))
        owed << p.id;
    // Exactly one, so the change to PAID below can only come from this payment.
    ASSERT_EQ(owed.size(), 1);
    awaitTask(activities.confirmPayments(workshop.id, owed));
    // Nothing was sent for the sign-up itself after the payment was confirmed; its status follows
    // from the payment.
    EXPECT_EQ(awaitTask(activities.getSignUpDetail(workshop.id, session, demo))->status, "PAID");

    // Paid is confirmed and settled: the attendee checks in and is written off.
    signIn(kDemo);
    awaitTask(activities.checkIn(workshop.id, session));
    awaitTask(activities.writeOff(workshop.id, session));
    // The user holds one session of the workshop, so the list has a single entry, already at its
    // last stage.
    EXPECT_EQ(awaitTask(activities.getActivityDetail(workshop.id)).attendItems,
              (QList<AttendItem>{{session, "WRITE_OFF"}}));
    EXPECT_EQ(outcomeOf(activities.writeOff(workshop.id, session)), Outcome::business("核销失败: 您已核销"));

    // One confirmation of an attendee's payments settles both days of the course.
    signIn(kDemo, SampleData::kCommunityCentreId);
    const ActivityModel course = titled(QStringLiteral("急救证书课程"));
    const QList<ActivitySignUpModel> days = awaitTask(activities.getSignUps(course.id));
    ASSERT_EQ(days.size(), 2);
    QList<qint64> both;
    for (const ActivityPaymentModel& p :
         awaitTask(activities.getPayments(course.id, days[0].signupId.userId.value_or(0), QString("UNPAID"))))
        both << p.id;
    // One payment for each of the two days, sent together in the single call below.
    ASSERT_EQ(both.size(), 2);
    awaitTask(activities.confirmPayments(course.id, both));
    // Both sign-ups must change. If only the one belonging to the first payment did, this would
    // read PAID and something else.
    EXPECT_EQ(each(awaitTask(activities.getSignUps(course.id)), [](const ActivitySignUpModel& s) { return s.status; }),
              (QStringList{"PAID", "PAID"}));
}

// Whether a slot can still be booked is decided by its end and not by its start. The test books
// one that is under way, then tries one that is over.
TEST_F(DevAreasTest, ASlotThatHasStartedCanBeBookedUntilItEnds)
{
    // The staff member opens a slot that began ten minutes ago.
    signIn(kStaff, SampleData::kCommunityCentreId);
    // Cuts off the milliseconds, so the start sent and the start read back can be compared as
    // whole seconds.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    // The slot lasts 2400 seconds: 600 are behind and 1800 are left, far more than the test needs,
    // so it cannot end while the test runs.
    awaitTask(appointments.createSchedule(now.addSecs(-600), now.addSecs(1800), 1, Q_INT64_C(1790000000000000401)));

    signIn(kDemo);
    const QList<Schedule> slotList = awaitTask(
        appointments.getSchedulesForPersonnel(SampleData::kCommunityCentreId, SampleData::kStaffUserId));
    const auto started = std::find_if(slotList.cbegin(), slotList.cend(), [&](const Schedule& s) {
        // The start is optional, so it is tested before it is dereferenced.
        return s.startTime && s.startTime->toSecsSinceEpoch() == now.addSecs(-600).toSecsSinceEpoch();
    });
    ASSERT_NE(started, slotList.cend());
    awaitTask(appointments.bookAppointment(*started->id));
    const QList<Appointment> bookings = awaitTask(appointments.getMyBookings());
    EXPECT_TRUE(std::any_of(bookings.cbegin(), bookings.cend(), [&](const Appointment& a) {
        // Matched by the slot's id, because this user has sample bookings as well. A new booking
        // is CONFIRMED at once and waits for nobody.
        return a.schedule.id == started->id && a.status == "CONFIRMED";
    }));
    // One that has ended is refused.
    EXPECT_EQ(outcomeOf(appointments.bookAppointment(*slotList.first().id)), Outcome::business("预约失败: 该时段已过"));
}

// Covers the booking side and the staff side on the same slots: a resident's booking fills a slot,
// shuts out another resident and keeps the staff member from deleting it.
TEST_F(DevAreasTest, TwoStaffMembersPublishSlotsOverTheNextTwoWeeks)
{
    signIn(kDemo);
    const QList<AppointmentPersonnel> staff =
        awaitTask(appointments.getAppointmentPersonnel(SampleData::kCommunityCentreId));
    EXPECT_EQ(each(staff, [](const AppointmentPersonnel& p) { return p.userNickname; }),
              (QStringList{"王美玲", "陈大文"}));
    // An organisation without appointment staff gives an empty list and no error.
    EXPECT_TRUE(awaitTask(appointments.getAppointmentPersonnel(SampleData::kVolunteerGroupId)).isEmpty());

    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const AppointmentPersonnel& member : staff) {
        const QList<Schedule> slotList =
            awaitTask(appointments.getSchedulesForPersonnel(SampleData::kCommunityCentreId, member.userId));
        // Adds the staff member's name to any failure inside the loop, where the same checks run
        // for both.
        SCOPED_TRACE(member.userNickname.toStdString());
        EXPECT_GE(slotList.size(), 4);
        int ended = 0;
        for (const Schedule& s : slotList) {
            // Times are optional in the model, so they are checked before the lines below
            // dereference them.
            ASSERT_TRUE(s.startTime && s.endTime);
            ended += *s.endTime <= now ? 1 : 0;
            // Two weeks with a day to spare, so the last slot may fall at any hour of its day.
            EXPECT_LE(*s.startTime, now.addDays(15));
            EXPECT_EQ(s.userNickname, member.userNickname);
            EXPECT_TRUE(s.positionName);
        }
        // An ended slot is listed too, so that the booking page shows it as such.
        EXPECT_EQ(ended, member.userId == SampleData::kStaffUserId ? 1 : 0);
    }

    // The sample bookings: one past, one upcoming, one cancelled, on the app's clock.
    ManualClock clock;
    const QList<Appointment> bookings = awaitTask(appointments.getMyBookings());
    // A plus sign marks an upcoming booking. The past one stays CONFIRMED without a plus, so only
    // the time tells it from the upcoming one, and the cancelled one gets no plus either.
    EXPECT_EQ(each(bookings,
                   [&](const Appointment& a) { return a.status + (a.isUpcoming(clock.now()) ? "+" : ""); }),
              (QStringList{"CONFIRMED", "CONFIRMED+", "CANCELLED"}));
    EXPECT_EQ(bookings[1].tenantName, QStringLiteral("栖谷社区服务中心"));

    const QList<Schedule> socialWork = awaitTask(
        appointments.getSchedulesForPersonnel(SampleData::kCommunityCentreId, SampleData::kStaffUserId));
    // The positions used below: 0 is over, 1 is already booked by this user and 3 is free.
    ASSERT_TRUE(socialWork[0].id);
    EXPECT_EQ(outcomeOf(appointments.bookAppointment(*socialWork[0].id)),
              Outcome::business("预约失败: 该时段已过"));
    EXPECT_EQ(outcomeOf(appointments.bookAppointment(*socialWork[1].id)),
              Outcome::business("预约失败: 您已预约该时段"));
    awaitTask(appointments.bookAppointment(*socialWork[3].id));
    // The three sample bookings and the new one. The two refused attempts have added nothing.
    EXPECT_EQ(awaitTask(appointments.getMyBookings()).size(), 4);
    signIn(kOperator);
    // The booking just made took the last place in this slot, so another user finds it full.
    EXPECT_EQ(outcomeOf(appointments.bookAppointment(*socialWork[3].id)),
              Outcome::business("预约失败: 该时段已约满"));
    // Somebody else's booking is reported as not existing, so the reply does not reveal that there
    // is one.
    EXPECT_EQ(outcomeOf(appointments.cancelBooking(bookings[1].id)),
              Outcome::business("取消预约失败: 预约不存在"));
    signIn(kDemo);
    awaitTask(appointments.cancelBooking(bookings[1].id));
    // A cancelled booking stays on record: the second attempt is told it is cancelled, and not
    // that it is missing.
    EXPECT_EQ(outcomeOf(appointments.cancelBooking(bookings[1].id)),
              Outcome::business("取消预约失败: 该预约已取消"));

    // The staff member's own slots, acting for the organisation.
    EXPECT_EQ(outcomeOf(appointments.getMySchedules()), Outcome::business("获取我的排班列表失败"));
    signIn(kStaff, SampleData::kCommunityCentreId);
    // Counted first, so the checks below do not depend on how many slots the sample data has.
    const qsizetype own = awaitTask(appointments.getMySchedules()).size();
    // The server's times are whole seconds.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() + 3 * 24 * 3600, Qt::UTC);
    awaitTask(appointments.createSchedule(start, start.addSecs(1800), 2, Q_INT64_C(1790000000000000401)));
    const QList<Schedule> after = awaitTask(appointments.getMySchedules());
    ASSERT_EQ(after.size(), own + 1);
    EXPECT_EQ(after.last().startTime->toMSecsSinceEpoch(), start.toMSecsSinceEpoch());
    // Start and end are equal here, so the rule is strict: a slot of no length is refused as well
    // as one that ends before it starts.
    EXPECT_EQ(outcomeOf(appointments.createSchedule(start, start, 2, 1)),
              Outcome::business("创建排班失败: 结束时间须晚于开始时间"));
    // The new slot has no booking, so it can be deleted, and the count returns to what it was.
    awaitTask(appointments.deleteSchedule(*after.last().id));
    EXPECT_EQ(awaitTask(appointments.getMySchedules()).size(), own);
    // A slot that a resident booked stays, with its booking.
    EXPECT_EQ(outcomeOf(appointments.deleteSchedule(*socialWork[3].id)),
              Outcome::business("删除排班失败: 该排班已有预约，无法删除"));
    EXPECT_EQ(awaitTask(appointments.getMySchedules()).size(), own);
    // A deleted slot is gone entirely, so a second delete does not find it.
    EXPECT_EQ(outcomeOf(appointments.deleteSchedule(*after.last().id)),
              Outcome::business("删除排班失败: 排班不存在"));
}

// Reads the sample questionnaires in their three states, then answers the open one and publishes
// another, with a refusal for each rule that a submission has to meet.
TEST_F(DevAreasTest, QuestionnairesOpenExpiredAndAnsweredWithStatistics)
{
    signIn(kDemo);
    const Page<Questionnaire> page = awaitTask(questionnaires.getQuestionnaires());
    ASSERT_EQ(page.items.size(), 3);
    EXPECT_EQ(page.total, 3);
    // A tick marks what this user has answered. Only the first is open to an answer, and the last
    // is both answered and past its deadline.
    EXPECT_EQ(each(page.items, [](const Questionnaire& q) { return q.title + (q.submitted ? "✓" : ""); }),
              (QStringList{"社区设施满意度调查", "邻里互助意愿调查✓", "海滨清洁日时间调查✓"}));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_GT(page.items[0].deadline, now);
    EXPECT_LT(page.items[2].deadline, now);
    // Page 2 of size 2 holds what is left of three: one.
    EXPECT_EQ(awaitTask(questionnaires.getQuestionnaires(2, 2)).items.size(), 1);

    const Questionnaire answered = awaitTask(questionnaires.getQuestionnaireDetail(page.items[1].id));
    ASSERT_TRUE(answered.questionnaireItems);
    // The second question takes several choices, and both of this user's come back with the
    // detail.
    EXPECT_EQ(answered.questionnaireItems->at(1).selectedOptionIds->size(), 2);
    const QuestionnaireStatisticsModel stats =
        awaitTask(questionnaires.getQuestionnaireStatistics(answered.id));
    // Each attendee chose one option in the first question, so its counts add up to the attendees:
    // 1 + 1 + 0 = 2. An option that nobody chose is listed with 0.
    EXPECT_EQ(stats.totalAttendee, 2);
    EXPECT_EQ(each(stats.itemStatistics[0].optionStatistics,
                   [](const OptionStatistics& o) { return o.content + "=" + QString::number(o.total); }),
              (QStringList{"愿意=1", "视情况=1", "暂不=0"}));

    // Answering the open one: every question, once, before the deadline.
    const Questionnaire open = awaitTask(questionnaires.getQuestionnaireDetail(page.items[0].id));
    // Refers into `open`, which therefore has to stay in place while the answers are built.
    const QList<QuestionnaireItem>& items = *open.questionnaireItems;
    json::Array partial{
        json::Object{{"questionnaireItemId", items[0].id},
                     {"selectedOptionIds", json::Array{items[0].questionnaireItemOptions[1].id}}}};
    // Leaves two of the three questions out. The refusal must store nothing, or the full answer
    // below would count as a second one.
    EXPECT_EQ(
        outcomeOf(questionnaires.submitQuestionnaire(open.id, json::Object{{"questionnaireItems", partial}})),
        Outcome::business("提交问卷失败: 请回答所有问题"));
    // A copy of the first answer, to which the other two are added: two options for the second
    // question and free text for the third.
    json::Array full = partial;
    full.append(json::Object{{"questionnaireItemId", items[1].id},
                             {"selectedOptionIds", json::Array{items[1].questionnaireItemOptions[0].id,
                                                               items[1].questionnaireItemOptions[3].id}}});
    full.append(json::Object{{"questionnaireItemId", items[2].id}, {"textAnswer", "多办健康讲座"}});
    awaitTask(questionnaires.submitQuestionnaire(open.id, json::Object{{"questionnaireItems", full}}));
    EXPECT_EQ(
        outcomeOf(questionnaires.submitQuestionnaire(open.id, json::Object{{"questionnaireItems", full}})),
        Outcome::business("提交问卷失败: 您已提交过该问卷"));
    // These answers belong to another questionnaire, and this user has already answered this one.
    // The deadline is still the reason given, so it is checked ahead of both.
    EXPECT_EQ(outcomeOf(questionnaires.submitQuestionnaire(page.items[2].id,
                                                           json::Object{{"questionnaireItems", full}})),
              Outcome::business("提交问卷失败: 问卷已截止"));
    // Two attendees were there before; only the one accepted submission adds to them.
    EXPECT_EQ(awaitTask(questionnaires.getQuestionnaireStatistics(open.id)).totalAttendee, 3);
    // The questionnaire just answered joins the two that had been answered before.
    EXPECT_EQ(awaitTask(questionnaires.getMyQuestionnaires("ATTENDEE")).items.size(), 3);

    // Published as the user, it is the user's; as the organisation, the organisation's.
    EXPECT_TRUE(awaitTask(questionnaires.getMyQuestionnaires("PUBLISHER")).items.isEmpty());
    // The request names no publisher: the server takes it from the token. The deadline is sent as
    // milliseconds since the epoch.
    awaitTask(questionnaires.createQuestionnaire(
        json::Object{{"title", "楼道照明"},
                     {"content", "灯够亮吗？"},
                     {"deadline", now.addDays(7).toMSecsSinceEpoch()},
                     {"publiclyAccessible", true},
                     {"targeted", false},
                     {"questionnaireItems",
                      json::Array{json::Object{
                          {"content", "够亮吗"},
                          {"selectType", "SINGLE_CHOICE"},
                          {"questionnaireItemOptions", json::Array{json::Object{{"content", "够"}},
                                                                   json::Object{{"content", "不够"}}}}}}}}));
    EXPECT_EQ(each(awaitTask(questionnaires.getMyQuestionnaires("PUBLISHER")).items,
                   [](const Questionnaire& q) { return q.title; }),
              QStringList{"楼道照明"});
    signIn(kDemo, SampleData::kCommunityCentreId);
    // The same person gets a different list when acting for the organisation, and the
    // questionnaire published personally is not in it.
    EXPECT_EQ(each(awaitTask(questionnaires.getMyQuestionnaires("PUBLISHER")).items,
                   [](const Questionnaire& q) { return q.title; }),
              QStringList{"社区设施满意度调查"});
}

// Takes applications through the platform's review and then through the applicant's side. The
// order matters: the last check sees the result of the approval made earlier in the test.
TEST_F(DevAreasTest, PartnerApplicationsInEachStatusAndTheOperatorsReview)
{
    // Serves investment applications and the applicant's regional list, which share one type. The
    // operator's regional list has a type of its own and is read with `each` directly.
    const auto statuses = [](const QList<PartnerApplication>& list) {
        return each(list, [](const PartnerApplication& a) { return a.status; });
    };
    signIn(kDemo);
    EXPECT_EQ(statuses(awaitTask(partners.getMyInvestmentPartnerApplications())),
              (QStringList{"PENDING", "SUPPLEMENT_MATERIALS"}));
    // A regional application of his awaits materials too.
    EXPECT_EQ(statuses(awaitTask(partners.getMyFranchiseApplications())),
              (QStringList{"PENDING", "SUPPLEMENT_MATERIALS", "REJECTED"}));
    // The account signed in is a personal one and not the platform's, so it may see its own
    // applications but not the list for review.
    EXPECT_EQ(outcomeOf(partners.getPlatformPartnerApplications()),
              Outcome::business("获取平台合伙人申请列表失败: 仅平台运营账户可以审核申请"));

    signIn(kOperator, SampleData::kPlatformId);
    const QList<PartnerApplication> investment = awaitTask(partners.getPlatformPartnerApplications());
    EXPECT_EQ(statuses(investment),
              (QStringList{"PENDING", "SUPPLEMENT_MATERIALS", "PRE_APPROVED", "SUPPLEMENT_MATERIALS", "APPROVED",
                           "REJECTED"}));
    // Both filters apply at once: of the applications with this status, only the regional one
    // remains.
    EXPECT_EQ(
        statuses(awaitTask(partners.getPlatformPartnerApplications(QString("PENDING"), QString("REGIONAL")))),
        QStringList{"PENDING"});
    EXPECT_EQ(each(awaitTask(partners.getRegionalPartnerApplications()),
                   [](const RegionalPartnerApplication& a) { return a.status; }),
              (QStringList{"PENDING", "SUPPLEMENT_MATERIALS", "PRE_APPROVED", "SUPPLEMENT_MATERIALS", "APPROVED",
                           "REJECTED"}));
    const PartnerApplication detail =
        awaitTask(partners.getInvestmentPartnerApplicationDetail(investment[0].id));
    EXPECT_EQ(detail.type, "INVESTMENT");
    ASSERT_TRUE(detail.resources);
    EXPECT_EQ(detail.resources->size(), 1);

    // The review's steps: approval only after the first review passed.
    EXPECT_EQ(outcomeOf(partners.approvePartnerApplication(investment[0].id, "APPROVED")),
              Outcome::business("审批合伙人申请失败: 该申请当前状态不能执行此操作"));
    awaitTask(partners.approvePartnerApplication(investment[0].id, "PRE_APPROVED"));
    EXPECT_EQ(awaitTask(partners.getInvestmentPartnerApplicationDetail(investment[0].id)).status, "PRE_APPROVED");
    awaitTask(partners.approvePartnerApplication(investment[0].id, "APPROVED", QString("欢迎")));
    // APPROVED is final. The message differs from the one for a step out of order, so the operator
    // can tell the two cases apart.
    EXPECT_EQ(outcomeOf(partners.approvePartnerApplication(investment[0].id, "REJECTED")),
              Outcome::business("审批合伙人申请失败: 该申请已审核"));
    EXPECT_EQ(awaitTask(partners.getInvestmentPartnerApplicationDetail(investment[0].id)).status, "APPROVED");
    // A fixed id from the sample data: the one regional application used for the review here.
    const qint64 regionalPending = 1790000000000040006;
    awaitTask(partners.approveRegionalPartnerApplication(regionalPending, "SUPPLEMENT_MATERIALS", QString("请补充")));
    EXPECT_EQ(awaitTask(partners.getRegionalPartnerApplicationDetail(regionalPending)).status, "SUPPLEMENT_MATERIALS");
    // Only the operator decides.
    signIn(kDemo, SampleData::kCommunityCentreId);
    // Acting for an organisation is not enough; it has to be the platform's.
    EXPECT_EQ(outcomeOf(partners.approveRegionalPartnerApplication(regionalPending, "REJECTED")),
              Outcome::business("审批区域合伙人申请失败: 仅平台运营账户可以审核申请"));

    // Applying: a regional partner only for a community organisation.
    signIn(kStaff);
    // One request serves three uses below: a regional application refused, the same one accepted,
    // and an investment application after its type is changed.
    PartnerApplicationRequest request{"REGIONAL", 2, {}, "东区推广", std::nullopt, "朋友介绍"};
    // The volunteer group is not a community organisation, while the neighbourhood accepted on the
    // next line is.
    EXPECT_EQ(outcomeOf(partners.applyForRegionalPartner(SampleData::kVolunteerGroupId, request)),
              Outcome::business("提交区域合伙人申请失败: 只能申请成为社区组织的区域合伙人"));
    awaitTask(partners.applyForRegionalPartner(SampleData::kNeighbourhoodId, request));
    const QList<PartnerApplication> staffRegional = awaitTask(partners.getMyFranchiseApplications());
    // The application just sent comes first, ahead of an older one that had been approved, so
    // index 0 below is the pending one.
    EXPECT_EQ(statuses(staffRegional), (QStringList{"PENDING", "APPROVED"}));
    // Materials only while the platform asks for them.
    const QList<ResourcePutRequest> record{
        ResourcePutRequest{"r.pdf", "记录.pdf", "/docs/r.pdf", 3, "FILE", std::nullopt, std::nullopt}};
    // The application is PENDING, which means the platform has not asked for anything. The same
    // record is accepted at the end, where it has.
    EXPECT_EQ(outcomeOf(partners.submitRegionalSupplementaryMaterials(staffRegional[0].id, record)),
              Outcome::business("提交补充资料失败: 该申请当前无需补充资料"));
    // The id exists but belongs to another user, and the reply is the same as for an id that does
    // not.
    EXPECT_EQ(outcomeOf(partners.getRegionalPartnerApplicationDetail(1790000000000040004)),
              Outcome::business("获取区域合伙人申请详情失败: 申请不存在"))
        << "another applicant's";

    request.type = "INVESTMENT";
    awaitTask(partners.applyForPartner(request));
    // One investment application may wait for review at a time. The regional one that is pending
    // did not block the first attempt, so the two kinds are counted apart.
    EXPECT_EQ(outcomeOf(partners.applyForPartner(request)),
              Outcome::business("提交合伙人申请失败: 您已有一份待审核的申请"));

    // The applicant sends the materials asked for; the application waits for its review again.
    signIn(kDemo);
    const QList<PartnerApplication> demoInvestment = awaitTask(partners.getMyInvestmentPartnerApplications());
    ASSERT_EQ(demoInvestment.size(), 2);
    awaitTask(partners.submitInvestmentSupplementaryMaterials(demoInvestment[1].id, record));
    // The first was approved by the operator above. The second goes from SUPPLEMENT_MATERIALS back
    // to PENDING, so the review starts again from its first step.
    EXPECT_EQ(statuses(awaitTask(partners.getMyInvestmentPartnerApplications())),
              (QStringList{"APPROVED", "PENDING"}));
}

} // namespace
