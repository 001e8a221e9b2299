// The development server's staff area, driven by the app's own organisation
// repository the way the staff and join applications page uses it.
#include "dev_accounts_fixture.h"
#include "dev_appointment_api.h"
#include "dev_content_api.h"
#include "dev_object_store.h"
#include "dev_staff_api.h"
#include "dev_user_api.h"

#include "repositories/appointment_repository.h"

#include "support/async.h"
#include "support/outcome.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// Used both as the account the user acts for and as the tenant id passed to the repository calls;
// the two have to agree.
constexpr qint64 kCentre = SampleData::kCommunityCentreId;

class DevStaffApiTest : public DevAccountsTest
{
protected:
    // Ends by signing the demo user in on behalf of the centre. The role and position calls depend
    // on this second argument: the first test drops it at its end and is refused.
    void SetUp() override
    {
        DevAccountsTest::SetUp();
        content.install(server);
        user.install(server);
        staff.install(server);
        signInAs(SampleData::kDemoUserId, kCentre);
    }
    // Fetches the staff list again on each call, so it shows the effect of the grant or
    // resignation just made. Someone who is not on the staff gives nullopt.
    std::optional<TenantStaff> member(qint64 userId)
    {
        for (const TenantStaff& s : awaitTask(tenants.getTenantStaffs(kCentre)))
            if (s.userId == userId) return s;
        return std::nullopt;
    }
    static QStringList roleNames(const TenantStaff& s)
    {
        QStringList out;
        for (const RoleModel& r : s.userRoles)
            out << r.name;
        return out;
    }

    // The order of these members matters: content is built on store, and staff on content and
    // user. C++ constructs them from top to bottom and destroys them in reverse, so nothing is
    // used before it exists.
    DevObjectStore store{QStringLiteral("nestvale-dev")};
    DevContentApi content{accounts, store};
    DevUserApi user{accounts, server.baseUrl()};
    DevStaffApi staff{accounts, content, user};
};

TEST_F(DevStaffApiTest, TheCentresStaffHaveRolesAndPositionsThatGrantsAndResignationsChange)
{
    // This is a snapshot. The steps below take ids from it, but read changed roles and positions
    // through new calls to member().
    const std::optional<TenantStaff> worker = member(SampleData::kStaffUserId);
    ASSERT_TRUE(worker.has_value());
    EXPECT_EQ(worker->nickname, QString::fromUtf8("王美玲"));
    EXPECT_EQ(roleNames(*worker), (QStringList{QString::fromUtf8("员工"), QString::fromUtf8("社工")}));
    ASSERT_EQ(worker->positions.size(), 1);
    EXPECT_EQ(worker->positions[0].positionName, QString::fromUtf8("社工"));
    // The built-in identity has id 0; the centre's roles have details.
    EXPECT_EQ(worker->userRoles[0].id, 0);
    EXPECT_FALSE(awaitTask(tenants.getRolePermissions(worker->userRoles[1].id)).isEmpty());

    const QList<RoleModel> roles = awaitTask(tenants.getRoles());
    ASSERT_GE(roles.size(), 3);
    // The role is looked up by its code, so the test depends neither on the order of the roles nor
    // on the displayed name.
    const auto admin = std::find_if(roles.begin(), roles.end(), [](const RoleModel& r) { return r.code == "ADMIN"; });
    ASSERT_NE(admin, roles.end());
    // Roles are granted by the staff record's id, while positions further down are granted by the
    // user's id. The two are different numbers for the same person.
    awaitTask(tenants.grantRoleToStaff(worker->id, admin->id));
    EXPECT_TRUE(roleNames(*member(SampleData::kStaffUserId)).contains(admin->name));
    EXPECT_EQ(outcomeOf(tenants.grantRoleToStaff(worker->id, admin->id)),
              Outcome::business(QString::fromUtf8("授予角色失败: 该员工已拥有此角色")));

    const QList<Position> positions = awaitTask(tenants.getPositions());
    ASSERT_GE(positions.size(), 2);
    // The second position is one the worker does not hold yet, so the count goes from one to two.
    // Granting it again is refused by name and not silently accepted.
    awaitTask(tenants.grantPositionToUser(worker->userId, positions[1].id));
    EXPECT_EQ(member(SampleData::kStaffUserId)->positions.size(), 2);
    EXPECT_EQ(outcomeOf(tenants.grantPositionToUser(worker->userId, positions[1].id)),
              Outcome::business(QString::fromUtf8("授予岗位失败: 该员工已有此岗位")));

    // The owner stays; the worker leaves.
    const std::optional<TenantStaff> owner = member(SampleData::kDemoUserId);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(outcomeOf(tenants.resignStaff(owner->id)),
              Outcome::business(QString::fromUtf8("员工离职操作失败: 服务号负责人不能离职")));
    // Resigning removes the whole staff record, so it has to come after the checks on roles and
    // positions.
    awaitTask(tenants.resignStaff(worker->id));
    EXPECT_FALSE(member(SampleData::kStaffUserId).has_value());

    // Only a member acting for the organisation is answered.
    signInAs(SampleData::kDemoUserId);
    EXPECT_EQ(outcomeOf(tenants.getRoles()), Outcome::business(QString::fromUtf8("获取角色列表失败: 当前账户不是服务号")));
}

TEST_F(DevStaffApiTest, MoreThanAPageOfApplicationsWaitAndADecisionIsTakenOnce)
{
    // The page size is 20: the first page must be full and the total larger, or the second page
    // would have nothing to show.
    const Page<JoinApplicationModel> first = awaitTask(tenants.getJoinApplicationsPage(kCentre, 1));
    EXPECT_EQ(first.items.size(), 20);
    EXPECT_GT(first.total, 20);
    const Page<JoinApplicationModel> second = awaitTask(tenants.getJoinApplicationsPage(kCentre, 2));
    ASSERT_FALSE(second.items.isEmpty());
    // The call without a page number gathers every page. With 23 waiting applications, for
    // example, it would return 23 entries and not 20.
    EXPECT_EQ(awaitTask(tenants.getJoinApplications(kCentre)).size(), first.total);

    // Taken from the second page, so the decision is shown to work on an application beyond the
    // first 20. The reference points into second, which therefore has to outlive it.
    const JoinApplicationModel& last = second.items.last();
    awaitTask(tenants.processJoinApplication(last.id, "APPROVED", kCentre));
    // The opposite decision is tried on purpose: the first one stands, and a later one cannot
    // overturn it.
    EXPECT_EQ(outcomeOf(tenants.processJoinApplication(last.id, "REJECTED", kCentre)),
              Outcome::business(QString::fromUtf8("处理申请失败: 该申请已处理")));
    // first.total is still the count from before any decision, so it serves as the fixed base for
    // both subtractions, here and after the rejection.
    EXPECT_EQ(awaitTask(tenants.getJoinApplications(kCentre)).size(), first.total - 1);
    // The approved applicant is on the staff now.
    const QList<TenantStaff> all = awaitTask(tenants.getTenantStaffs(kCentre));
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [&](const TenantStaff& s) { return s.userId == last.applyUser.userId.value_or(0); }));

    // A rejection takes an application off the waiting list just as an approval does, which brings
    // the count to two below the start.
    awaitTask(tenants.processJoinApplication(first.items[0].id, "REJECTED", kCentre));
    EXPECT_EQ(awaitTask(tenants.getJoinApplications(kCentre)).size(), first.total - 2);
}

} // namespace

namespace {

TEST_F(DevStaffApiTest, TheSlotFormGetsThePositionsNotBuiltInAndOnlyAHeldOneTakesASlot)
{
    DevAppointmentApi schedules{accounts};
    // The appointment area does not know who holds which position. It asks through this callback,
    // which hands the question to the user area, so both work from the same records.
    schedules.holdsPosition = [this](qint64 tenantId, qint64 userId, qint64 positionId) {
        return user.holdsPosition(tenantId, userId, positionId);
    };
    schedules.install(server);
    AppointmentRepository appointments{client};

    QStringList names;
    QList<qint64> ids;
    // Names and ids are collected in the same pass and share their indexes: ids[0] belongs to 义工统筹
    // and ids[1] to 长者活动助理. The slot requests below rely on that.
    for (const Position& p : awaitTask(tenants.getPositions(false, true))) {
        names << p.positionName;
        ids << p.id;
    }
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("义工统筹"), QString::fromUtf8("长者活动助理")}));
    EXPECT_EQ(awaitTask(tenants.getPositions(true)).size(), 2);

    // The demo user coordinates the volunteers, and holds no other of these.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(2);
    // Counted before both attempts. Ending at exactly one more shows that the refused slot was not
    // stored and the accepted one was.
    const qsizetype own = awaitTask(appointments.getMySchedules()).size();
    EXPECT_EQ(outcomeOf(appointments.createSchedule(start, start.addSecs(3600), 3, ids[1])),
              Outcome::business(QString::fromUtf8("创建排班失败: 只能为您拥有的岗位创建排班")));
    awaitTask(appointments.createSchedule(start, start.addSecs(3600), 3, ids[0]));
    EXPECT_EQ(awaitTask(appointments.getMySchedules()).size(), own + 1);
}

} // namespace
