// The development server's user area, driven by the app's own repositories
// the way the profile, profile editing and block list pages use them.
#include "dev_accounts_fixture.h"
#include "dev_user_api.h"

#include "repositories/auth_repository.h"

#include "support/async.h"
#include "support/outcome.h"

#include <QImage>
#include <QSet>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// These ids are written out as numbers and must match the sample accounts the server is filled
// with.
constexpr qint64 kDemoUserId = 1790000000000000001;
constexpr qint64 kPendingDeletionUserId = 1790000000000000002;
constexpr qint64 kCommunityCentreId = 1790000000000000101;
// Must be someone missing from the demo user's starting block list; otherwise the first blockUser
// call below would be refused as a duplicate.
constexpr qint64 kNeighbourWithoutBlock = 1790000000000000014;

class DevUserApiTest : public DevAccountsTest
{
protected:
    void SetUp() override
    {
        DevAccountsTest::SetUp();
        user.install(server);
    }

    // Each entry becomes the nickname, with " (picture)" added when there is an avatar. "Kelvin"
    // without the suffix therefore also checks that a missing picture stays missing.
    QStringList blockList()
    {
        QStringList out;
        for (const BlockedUserModel& b : awaitTask(users.getBlockedUsers()))
            out << b.userNickname + (b.userAvatarUri ? " (picture)" : "");
        return out;
    }
    // Gives the id of the block record, which is what unblockUser takes, and not the id of the
    // blocked person. It searches the signed-in user's own list and gives 0 when the nickname is
    // not on it.
    qint64 blockIdOf(const QString& nickname)
    {
        for (const BlockedUserModel& b : awaitTask(users.getBlockedUsers()))
            if (b.userNickname == nickname) return b.id;
        return 0;
    }

    // The server's address is read while the fixture is being constructed, before SetUp runs, so
    // it has to be known by then.
    DevUserApi user{accounts, server.baseUrl()};
};

TEST_F(DevUserApiTest, TheDemoUsersProfileOrganisationSideAndCertifications)
{
    const UserProfile profile = awaitTask(users.getUserProfile());
    EXPECT_EQ(profile.id, kDemoUserId);
    EXPECT_EQ(profile.nickname, QStringLiteral("陈大文"));
    // The expected address is asked from the server's user area, since it depends on the base
    // address given to it.
    EXPECT_EQ(profile.avatarUri, user.avatarAddress("demo"));
    EXPECT_EQ(profile.gender, Gender::male);
    ASSERT_TRUE(profile.birthday);
    EXPECT_EQ(profile.birthday->date(), QDate(1988, 6, 15));
    EXPECT_EQ(profile.countryOrRegion, QStringLiteral("香港特别行政区"));
    EXPECT_EQ(profile.creditScore, 96);
    EXPECT_EQ(profile.points, 1280);
    EXPECT_TRUE(profile.verified);

    // The avatar address serves a picture.
    QNetworkAccessManager network;
    // A plain network manager is used instead of the app's client, so the request carries no
    // token: the picture has to load without signing in.
    QNetworkReply* picture = network.get(QNetworkRequest(QUrl(*profile.avatarUri)));
    ASSERT_TRUE(waitUntil([&] { return picture->isFinished(); }, std::chrono::seconds(5)));
    // Data that is not a PNG decodes to a null image of size 0 by 0, so this one comparison checks
    // both the format and the dimensions.
    EXPECT_EQ(QImage::fromData(picture->readAll(), "PNG").size(), QSize(96, 96));
    picture->deleteLater();

    const QList<NeighborhoodCertificationApplication> applications =
        awaitTask(users.getMyCertificationApplications());
    // Stops the test unless there are exactly two, because both are read by index below.
    ASSERT_EQ(applications.size(), 2);
    EXPECT_EQ(applications[0].status, "APPROVED");
    EXPECT_EQ(applications[0].certifierId, kCommunityCentreId);
    EXPECT_EQ(applications[0].certifier->tenantName, QStringLiteral("栖谷社区服务中心"));
    EXPECT_EQ(applications[1].status, "PENDING");

    // The organisation side needs the organisation's token.
    EXPECT_EQ(outcomeOf(users.getTenantUserInfo()),
              Outcome::business("获取服务号用户信息失败: 当前账户不是服务号"));
    // The same person as before, now acting for the centre. Only the account in the token changes,
    // and that alone turns the refusal above into an answer.
    signInAs(kDemoUserId, kCommunityCentreId);
    const TenantUserInfo info = awaitTask(users.getTenantUserInfo());
    EXPECT_EQ(info.userId, kDemoUserId);
    EXPECT_EQ(info.tenantName, QStringLiteral("栖谷社区服务中心"));
    EXPECT_EQ(info.tenantAvatarUri, user.avatarAddress("community-centre"));
    EXPECT_EQ(info.joinTime, "2024-01-15T09:30:00Z");

    // Another user has applied nowhere.
    signInAs(kPendingDeletionUserId);
    EXPECT_TRUE(awaitTask(users.getMyCertificationApplications()).isEmpty());
}

TEST_F(DevUserApiTest, NicknameAvatarsAndDeletionChangeWhatTheServerTells)
{
    awaitTask(users.updateNickname(QStringLiteral("大文")));
    // A successful change of nickname refreshes the session once. The count is read before the
    // refused attempt that follows.
    EXPECT_EQ(session.refreshCount, 1);
    EXPECT_EQ(awaitTask(users.getUserProfile()).nickname, QStringLiteral("大文"));
    EXPECT_EQ(outcomeOf(users.updateNickname(QStringLiteral("  "))),
              Outcome::business("更新昵称失败: 昵称不能为空"));
    // The refused name of two spaces must not have replaced the one set before.
    EXPECT_EQ(awaitTask(users.getUserProfile()).nickname, QStringLiteral("大文"));

    // The values follow the order of the struct's fields: name, original name, path, size and
    // type. The path is the part that becomes the avatar's address.
    ResourcePutRequest picture{"u1.png", "me.png",     "avatars/u1.png", 2048,
                               "IMAGE",  std::nullopt, std::nullopt};
    awaitTask(users.updateAvatar(picture));
    EXPECT_EQ(awaitTask(users.getUserProfile()).avatarUri, QStringLiteral("avatars/u1.png"));
    ResourcePutRequest document = picture;
    // The type is the only difference from the picture accepted above, so the refusal must come
    // from it.
    document.resourceType = "FILE";
    EXPECT_EQ(outcomeOf(users.updateAvatar(document)), Outcome::business("更新头像失败: 请求参数错误"));

    // An organisation's picture, from its own account only.
    EXPECT_EQ(outcomeOf(users.updateTenantAvatar(picture)),
              Outcome::business("更新租户头像失败: 当前账户不是服务号"));
    signInAs(kDemoUserId, kCommunityCentreId);
    picture.path = "avatars/centre.png";
    awaitTask(users.updateTenantAvatar(picture));
    EXPECT_EQ(awaitTask(users.getTenantUserInfo()).tenantAvatarUri, QStringLiteral("avatars/centre.png"));
    signInAs(kDemoUserId);
    // The centre's new picture is read back from the personal account as well, which shows that
    // both views use the same record. The centre is expected to be first in the user's list.
    EXPECT_EQ(awaitTask(tenants.getTenants()).first().avatarUri, QStringLiteral("avatars/centre.png"));

    // Deletion is pending until the user restores the account.
    awaitTask(users.deleteAccount());
    // The token still works after deletion, and the profile is still answered. Only the account's
    // status tells the difference.
    EXPECT_EQ(awaitTask(users.getUserProfile()).id, kDemoUserId);
    AuthRepository auth(client);
    EXPECT_EQ(awaitTask(auth.getUserInfo()).status, QStringLiteral("PRE_DELETED"));
}

TEST_F(DevUserApiTest, TheBlockListOfTheDemoUser)
{
    // The starting list from the sample data. Later comparisons depend on its order, since new
    // blocks are added at the end.
    EXPECT_EQ(blockList(), (QStringList{"张伟 (picture)", "黄小玲 (picture)", "Kelvin"}));

    awaitTask(users.blockUser(kNeighbourWithoutBlock));
    EXPECT_EQ(blockList(), (QStringList{"张伟 (picture)", "黄小玲 (picture)", "Kelvin", "林太 (picture)"}));
    EXPECT_EQ(outcomeOf(users.blockUser(kNeighbourWithoutBlock)),
              Outcome::business("拉黑用户失败: 该用户已在黑名单中"));
    // Blocking oneself and blocking an unknown user each have their own message, so neither can be
    // mistaken for the duplicate above.
    EXPECT_EQ(outcomeOf(users.blockUser(kDemoUserId)), Outcome::business("拉黑用户失败: 不能拉黑自己"));
    EXPECT_EQ(outcomeOf(users.blockUser(42)), Outcome::business("拉黑用户失败: 用户不存在"));
    // A user who signs in here can be blocked too.
    awaitTask(users.blockUser(kPendingDeletionUserId));
    EXPECT_EQ(blockList().last(), QStringLiteral("李小明 (picture)"));

    // Has to be read while the demo user is still signed in: after the switch below, the lookup
    // would search an empty list and give 0.
    const qint64 first = blockIdOf(QStringLiteral("张伟"));
    // Another user's list is their own, and so are its entries.
    signInAs(kPendingDeletionUserId);
    EXPECT_TRUE(blockList().isEmpty());
    // The record exists but belongs to someone else, and the answer is the same as for one that
    // does not exist. The last step of the test gets that same message for a record already
    // removed.
    EXPECT_EQ(outcomeOf(users.unblockUser(first)), Outcome::business("移出黑名单失败: 黑名单记录不存在"));

    signInAs(kDemoUserId);
    awaitTask(users.unblockUser(first));
    // Removing the first entry leaves the others in their order, including the two added during
    // the test.
    EXPECT_EQ(blockList(), (QStringList{"黄小玲 (picture)", "Kelvin", "林太 (picture)", "李小明 (picture)"}));
    EXPECT_EQ(outcomeOf(users.unblockUser(first)), Outcome::business("移出黑名单失败: 黑名单记录不存在"));
}

TEST_F(DevUserApiTest, TheCentreDecidesMoreThanAPageOfCertificationsAndKeepsItsPositions)
{
    signInAs(kDemoUserId, kCommunityCentreId);
    const auto first = awaitTask(users.getCertificationApplicationApprovalsPage(1));
    ASSERT_EQ(first.items.size(), 20);
    EXPECT_GT(first.total, 20);
    const auto second = awaitTask(users.getCertificationApplicationApprovalsPage(2));
    ASSERT_FALSE(second.items.isEmpty());
    // A page of 20 can name at most 20 different people. More than 20 in the set means that the
    // second page brings new applicants and does not repeat the first.
    QSet<qint64> applicants;
    for (const auto& page : {first, second})
        for (const NeighborhoodCertificationApplication& a : page.items)
            if (a.applicant && a.applicant->userId) applicants.insert(*a.applicant->userId);
    EXPECT_GT(applicants.size(), 20);

    // A decision holds once: the decided application refuses a second one.
    int at = 0;
    // The first page also holds applications that are not pending, so the first pending one is
    // searched for. If there is none, the index ends at the page size, and the assertion stops the
    // test before it is used.
    while (at < first.items.size() && first.items.at(at).status != "PENDING")
        ++at;
    ASSERT_LT(at, first.items.size());
    const qint64 pending = first.items.at(at).id;
    awaitTask(users.approveNeighborhoodCertification(pending, "APPROVED"));
    // The page is fetched again and read at the same index: a decided certification stays in its
    // place with a new status, unlike a join application, which leaves the waiting list.
    EXPECT_EQ(awaitTask(users.getCertificationApplicationApprovalsPage(1)).items.at(at).status, "APPROVED");
    EXPECT_EQ(outcomeOf(users.approveNeighborhoodCertification(pending, "REJECTED")),
              Outcome::business("审批邻里认证申请失败: 该申请已处理"));

    // Built-in positions stay; the others change.
    const auto positions = awaitTask(tenants.getPositionsPage(1)).items;
    ASSERT_GE(positions.size(), 3);
    EXPECT_TRUE(positions.at(0).builtin);
    EXPECT_EQ(outcomeOf(tenants.deletePosition(positions.at(0).id)), Outcome::business("删除岗位失败: 内置岗位不能删除"));
    awaitTask(tenants.createPosition("社区导师"));
    awaitTask(tenants.updatePosition(positions.at(2).id, "义工队长"));
    awaitTask(tenants.deletePosition(positions.at(3).id));
    QStringList names;
    for (const Position& p : awaitTask(tenants.getPositionsPage(1)).items)
        names << p.positionName;
    // Positions 0 and 1 are untouched, 2 carries its new name, the old 3 is gone and the created
    // one comes last.
    EXPECT_EQ(names, (QStringList{"社工", "法律咨询", "义工队长", "社区导师"}));

    // A resident's request reaches the centre's list.
    signInAs(kPendingDeletionUserId);
    // This user starts with no applications, so exactly one must be listed afterwards.
    awaitTask(users.requestNeighborhoodCertification(kCommunityCentreId));
    ASSERT_EQ(awaitTask(users.getMyCertificationApplications()).size(), 1);
    signInAs(kDemoUserId, kCommunityCentreId);
    // One more than at the start, although one application was approved in between: the total
    // counts decided applications too.
    EXPECT_EQ(awaitTask(users.getCertificationApplicationApprovalsPage(1)).total, first.total + 1);
}

TEST_F(DevUserApiTest, EveryRouteWantsASignedInUser)
{
    // The fixture starts with a signed-in user, so the session has to be dropped before the calls.
    AuthService::clear();
    // An API error with code 401, not a business refusal as in the other tests.
    const Outcome refused = Outcome::api(QStringLiteral("未登录或登录已过期"), 401);
    ResourcePutRequest picture{"u1.png", "me.png",     "avatars/u1.png", 2048,
                               "IMAGE",  std::nullopt, std::nullopt};
    EXPECT_EQ(outcomeOf(users.getTenantUserInfo()), refused);
    EXPECT_EQ(outcomeOf(users.getMyCertificationApplications()), refused);
    EXPECT_EQ(outcomeOf(users.updateNickname("x")), refused);
    EXPECT_EQ(outcomeOf(users.updateAvatar(picture)), refused);
    EXPECT_EQ(outcomeOf(users.updateTenantAvatar(picture)), refused);
    EXPECT_EQ(outcomeOf(users.deleteAccount()), refused);
    EXPECT_EQ(outcomeOf(users.getBlockedUsers()), refused);
    EXPECT_EQ(outcomeOf(users.blockUser(kNeighbourWithoutBlock)), refused);
    // The answer is about the missing sign-in and not about an unknown record, so the user is
    // checked before the id.
    EXPECT_EQ(outcomeOf(users.unblockUser(1)), refused);
    // A refused change of nickname must not refresh the session, in contrast to the successful
    // one, which does so once.
    EXPECT_EQ(session.refreshCount, 0);
}

} // namespace
