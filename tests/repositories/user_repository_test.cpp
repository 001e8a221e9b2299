/*
 * Runs a user repository against canned replies, checking what it sends and how it turns answers
 * into profiles, lists, flags or failures. The first test covers the request and reply of the
 * operations in one table, where some reads pass failures on and others replace them with a
 * default. The other two tests cover what depends on the session: an organisation account's
 * profile is taken from the session without a request, and some changes refresh the stored
 * accounts once the server has accepted them. The fake session is shared state that tests alter
 * after the repository is built.
 */
#include "repositories/user_repository.h"

#include "exchange_table.h"
#include "fake_session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// The tests change session after SetUp and expect repo to notice, so the repository has to work on
// this very object. It is declared first and therefore destroyed after repo.
class UserRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // Runs before the repository is built because *api must already exist.
        RepositoryTest::SetUp();
        repo = std::make_unique<UserRepository>(*api, session);
    }
    FakeSession session;
    std::unique_ptr<UserRepository> repo;
};

// Only the avatar is shown as "-" when missing. The other parts print whatever default the reader
// chose, so "Gender.unknown|中国大陆|unverified" means that the reply named no gender, no region and
// no verification.
QString describeProfile(const UserProfile& p)
{
    return QStringList{QString::number(p.id),
                       p.username,
                       p.nickname,
                       p.avatarUri.value_or("-"),
                       GenderUtil::toString(p.gender),
                       p.countryOrRegion,
                       p.verified ? "verified" : "unverified"}
        .join('|');
}

// Keeps "there is no record" apart from a record that is incomplete. A reply with just a real name
// gives "陈大文|NOT_VERIFIED|-", because the missing status gets a default and the missing birthday
// stays empty.
QString describeVerification(const std::optional<VerificationInfo>& v)
{
    // Must come before the fields are read, since v may be empty and dereferencing it then would
    // be undefined.
    if (!v) return QStringLiteral("no record");
    return v->realName + "|" + v->status + "|" +
           (v->birthday ? v->birthday->date().toString(Qt::ISODate) : "-");
}

// Yields entries such as "4:PENDING:街坊会". A missing certifier and a certifier without a name both
// end in "-", so this text cannot tell the two apart.
QString describeApplications(const QList<NeighborhoodCertificationApplication>& list)
{
    QStringList parts;
    for (const auto& a : list)
        parts << QString::number(a.id) + ":" + a.status + ":" +
                     (a.certifier ? a.certifier->tenantName.value_or("-") : "-");
    return parts.join(',');
}

// Used for the user's own avatar and for the organisation's. Both calls are expected to send the
// same body and differ in path and failure prefix.
ResourcePutRequest avatar()
{
    ResourcePutRequest r;
    r.name = "u.png";
    r.originalName = "me.png";
    r.path = "/avatars/u.png";
    r.size = 2048;
    r.resourceType = "IMAGE";
    // Because the uuid is set, the expected bodies end with a "uuid" key.
    r.uuid = "u";
    return r;
}

// Answers for operations that return nothing. An empty reply counts as success here, whereas the
// verification read treats it as a business failure. A non-zero code fails with the operation's
// prefix and the server's message or 未知错误; an HTTP error keeps its own message and status, without
// the prefix.
QList<Answer> whenBodyCameAnswers(const QString& prefix)
{
    return {
        {envelope(), Outcome::ok(), "done"},
        {Reply::empty(), Outcome::ok(), "done"},
        {businessError(1), Outcome::business(prefix + "未知错误")},
        {businessError(1, "操作太频繁"), Outcome::business(prefix + "操作太频繁")},
        {Reply::json(QJsonObject{{"message", "forbidden"}}, 403), Outcome::api("forbidden", 403)},
    };
}

// Reads differ in how they treat failure. The user's own profile passes it on, another user's
// profile replaces it with a placeholder, and the long video check answers "no" whatever went
// wrong. The verification read takes a 404 as "no record" but passes on a 500.
TEST_F(UserRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // Complete enough to be read, even though updateTime is the letter "u" and not a date. The
    // parse row for the user's own applications sends just the id and fails, so the remaining keys
    // are not all optional.
    const QJsonObject application{{"id", 4},
                                  {"createTime", "2024-05-01T08:30:00"},
                                  {"updateTime", "u"},
                                  {"certification", "NEIGHBOURHOOD"},
                                  {"status", "PENDING"},
                                  {"certifier", QJsonObject{{"tenantName", "街坊会"}}}};
    // The status filter is unset, yet its key is still sent, bare and without an equals sign. The
    // block list does the same with blockedIdType and blockedId, so an unset filter is not dropped
    // from these queries.
    const QByteArray certificationQuery =
        "paginationNeeded=true&pageNumber=1&pageSize=20&status&certification=NEIGHBOURHOOD";
    // Made from the requested id alone: 7 gives "user7" and "用户7". An HTTP error, a business
    // error, absent data and an unreadable id lead to it alike, so the caller cannot see that the
    // request failed. A good reply without a username shows 未知 there instead of "user7".
    const QString placeholder = "7|user7|用户7|-|Gender.unknown|中国大陆|unverified";
    const QString verificationFailed = "获取实名认证信息失败: ";

    // Rows give the name, call, method, path, query, body, an optional value that is unset
    // throughout this table, and the answers. The calls capture by reference and run while the
    // locals above are still alive.
    runRows({
        {"own profile",
         [&] { return summarize(repo->getUserProfile(), describeProfile); },
         "GET",
         "/personal/user/infos",
         {},
         {},
         std::nullopt,
         {
             {envelope(
                  QJsonObject{{"id", 5}, {"username", "ming"}, {"nickname", "阿明"}, {"isVerified", true}}),
              Outcome::ok(), "5|ming|阿明|-|Gender.unknown|中国大陆|verified"},
             {businessError(1), Outcome::business("获取用户信息失败: 未知业务错误")},
             {businessError(1, "未登录"), Outcome::business("获取用户信息失败: 未登录")},
             {envelope(), Outcome::parse()},
             {envelope(QJsonArray{}), Outcome::parse()},
             {envelope(QJsonObject{{"id", "5"}}), Outcome::parse()},
         }},
        {"another user's profile",
         [&] { return summarize(repo->getUserProfileById(7), describeProfile); },
         "GET",
         "/users/7",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonObject{{"id", 7}, {"nickname", "Kit"}, {"gender", "male"}}), Outcome::ok(),
              "7|未知|Kit|-|Gender.male|中国大陆|unverified"},
             {Reply::json(QJsonObject{{"message", "boom"}}, 500), Outcome::ok(), placeholder},
             {businessError(1, "不存在"), Outcome::ok(), placeholder},
             {envelope(), Outcome::ok(), placeholder},
             {envelope(QJsonObject{{"id", "7"}}), Outcome::ok(), placeholder},
         }},
        {"organisation identity",
         [&] {
             // The join time is printed as it arrived. The positions are not printed, but they are
             // still read: an array holding the number 1 fails the whole reply.
             return summarize(repo->getTenantUserInfo(), [](const TenantUserInfo& i) {
                 return QString::number(i.userId) + "|" + i.tenantName + "|" + i.joinTime;
             });
         },
         "GET",
         "/personal/tenant/infos",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonObject{{"userId", 3}, {"tenantName", "街坊会"}, {"joinTime", "2024-01-01"}}),
              Outcome::ok(), "3|街坊会|2024-01-01"},
             {businessError(1), Outcome::business("获取服务号用户信息失败: 未知业务错误")},
             {envelope(), Outcome::parse()},
             {envelope("3"), Outcome::parse()},
             {envelope(QJsonObject{{"positions", QJsonArray{1}}}), Outcome::parse()},
         }},
        {"verification record",
         [&] { return summarize(repo->getVerificationInfo(), describeVerification); },
         "GET",
         "/personal/user/verifications",
         {},
         {},
         std::nullopt,
         {
             {envelope(
                  QJsonObject{{"realName", "陈大文"}, {"status", "VERIFIED"}, {"birthday", "1990-03-05"}}),
              Outcome::ok(), "陈大文|VERIFIED|1990-03-05"},
             {envelope(QJsonObject{{"realName", "陈大文"}}), Outcome::ok(), "陈大文|NOT_VERIFIED|-"},
             {envelope(), Outcome::ok(), "no record"},
             {Reply::json(QJsonObject{{"code", 0}, {"data", QJsonValue::Null}}), Outcome::ok(), "no record"},
             {Reply::json(QJsonObject{{"message", "not found"}}, 404), Outcome::ok(), "no record"},
             // A failure is not "unverified".
             {Reply::json(QJsonObject{{"message", "boom"}}, 500), Outcome::api("boom", 500)},
             {businessError(1), Outcome::business(verificationFailed + "未知错误")},
             {businessError(1, "系统繁忙"), Outcome::business(verificationFailed + "系统繁忙")},
             {Reply::empty(), Outcome::business(verificationFailed + "未知错误")},
             {envelope(QJsonArray{}), Outcome::parse()},
             {envelope(QJsonObject{{"status", 1}}), Outcome::parse()},
         }},
        {"long videos",
         [&] { return summarize(repo->checkLongVideoPermission(), [](bool b) { return b ? "yes" : "no"; }); },
         "GET",
         "/personal/permissionExts",
         {},
         {},
         std::nullopt,
         {
             {envelope(QJsonObject{{"longVideo", true}}), Outcome::ok(), "yes"},
             {envelope(QJsonObject{{"longVideo", false}}), Outcome::ok(), "no"},
             {envelope(QJsonObject{{"longVideo", "true"}}), Outcome::ok(), "no"},
             {envelope(QJsonObject{}), Outcome::ok(), "no"},
             {envelope(), Outcome::ok(), "no"},
             {businessError(1), Outcome::ok(), "no"},
             {Reply::json(QJsonObject{{"message", "unauthorised"}}, 401), Outcome::ok(), "no"},
         }},
        {"block list",
         [&] {
             // The id is the entry's own, while the nickname comes from the nested blockedId
             // object. That object is required, so an entry without it is a parse failure; an
             // empty one is accepted and shows as "9:未知用户".
             return summarize(repo->getBlockedUsers(), [](const QList<BlockedUserModel>& list) {
                 QStringList parts;
                 for (const auto& b : list)
                     parts << QString::number(b.id) + ":" + b.userNickname;
                 return parts.join(',');
             });
         },
         "GET",
         "/personal/user/idBlocks",
         "paginationNeeded=false&pageNumber=1&pageSize=20&blockedIdType&blockedId",
         {},
         std::nullopt,
         {
             {envelope(pageOf({QJsonObject{{"id", 8}, {"blockedId", QJsonObject{{"userNickname", "Kit"}}}},
                               QJsonObject{{"id", 9}, {"blockedId", QJsonObject{}}}})),
              Outcome::ok(), "8:Kit,9:未知用户"},
             {envelope(), Outcome::ok(), ""},
             {businessError(1, "M"), Outcome::business("获取黑名单列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", 8}}})), Outcome::parse()},
         }},
        {"my certification applications",
         [&] { return summarize(repo->getMyCertificationApplications(), describeApplications); },
         "GET",
         "/personal/idCertifications/applications",
         certificationQuery,
         {},
         std::nullopt,
         {
             {envelope(pageOf({application})), Outcome::ok(), "4:PENDING:街坊会"},
             {businessError(1, "M"), Outcome::business("获取我的认证申请列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", 4}}})), Outcome::parse()},
         }},
        {"applications to approve",
         [&] { return summarize(repo->getCertificationApplicationApprovals(), describeApplications); },
         "GET",
         "/personal/idCertifications/applicationApprovals",
         certificationQuery,
         {},
         std::nullopt,
         {
             {envelope(pageOf({application})), Outcome::ok(), "4:PENDING:街坊会"},
             {businessError(1, "M"), Outcome::business("获取待我审核的认证申请列表失败: M")},
             {envelope(pageOf({QJsonObject{{"id", "4"}}})), Outcome::parse()},
         }},
        {"block",
         [&] { return done(repo->blockUser(7)); },
         "POST",
         "/personal/user/idBlocks",
         {},
         R"({"blockedIdType":"USER","blockedId":7})",
         std::nullopt,
         whenBodyCameAnswers("拉黑用户失败: ")},
        {"unblock",
         [&] { return done(repo->unblockUser(8)); },
         "DELETE",
         "/personal/user/idBlocks/8",
         {},
         {},
         std::nullopt,
         whenBodyCameAnswers("移出黑名单失败: ")},
        {"nickname",
         [&] { return done(repo->updateNickname("阿明")); },
         "PATCH",
         "/personal/user/nicknames",
         {},
         R"({"nickname":"阿明"})",
         std::nullopt,
         whenBodyCameAnswers("更新昵称失败: ")},
        {"avatar",
         [&] { return done(repo->updateAvatar(avatar())); },
         "PUT",
         "/personal/user/avatars",
         {},
         R"({"name":"u.png","originalName":"me.png","path":"/avatars/u.png","size":2048,"resourceType":"IMAGE",)"
         R"("uuid":"u"})",
         std::nullopt,
         whenBodyCameAnswers("更新头像失败: ")},
        {"organisation avatar",
         [&] { return done(repo->updateTenantAvatar(avatar())); },
         "PUT",
         "/personal/tenant/avatars",
         {},
         R"({"name":"u.png","originalName":"me.png","path":"/avatars/u.png","size":2048,"resourceType":"IMAGE",)"
         R"("uuid":"u"})",
         std::nullopt,
         whenBodyCameAnswers("更新租户头像失败: ")},
        {"request certification",
         [&] { return done(repo->requestNeighborhoodCertification(9)); },
         "POST",
         "/common/idCertifications/applications",
         {},
         R"({"certifierIdType":"TENANT","certifierId":9,"certification":"NEIGHBOURHOOD"})",
         std::nullopt,
         whenBodyCameAnswers("请求邻里认证失败: ")},
        {"approve certification",
         [&] { return done(repo->approveNeighborhoodCertification(4, "REJECTED")); },
         "POST",
         "/common/idCertifications/applications/4/approve",
         {},
         R"({"status":"REJECTED"})",
         std::nullopt,
         whenBodyCameAnswers("审批邻里认证申请失败: ")},
        {"real-name verification",
         [&] {
             // The key order given here is the order expected in the body. A QJsonObject would
             // sort birthday ahead of realName.
             return done(repo->submitRealNameVerification(
                 json::Object{{"realName", "陈大文"}, {"birthday", "1990-03-05"}}));
         },
         "POST",
         "/personal/user/verifications",
         {},
         R"({"realName":"陈大文","birthday":"1990-03-05"})",
         std::nullopt,
         whenBodyCameAnswers("实名认证提交失败: ")},
        {"delete account",
         [&] { return done(repo->deleteAccount()); },
         "DELETE",
         "/personal/user/delete",
         {},
         {},
         std::nullopt,
         whenBodyCameAnswers("注销账户失败: ")},
    });
}

// Covers the three states of an organisation account: a numeric id, an id that is not a number,
// and no account at all.
TEST_F(UserRepositoryTest, AnOrganisationAccountsProfileComesFromTheAccountWithoutARequest)
{
    // Switches getUserProfile from the server to the session. It stays set for the whole test,
    // including the part without an account.
    session.tenant = true;
    // The id is text in the account and a number in the profile, and all 19 digits have to survive
    // the conversion. The account has a single name, which fills both username and nickname.
    session.account = SessionAccount{"1790000000000000123", "街坊会", "https://cdn.example/a.png"};
    EXPECT_EQ(
        describeProfile(awaitTask(repo->getUserProfile())),
        "1790000000000000123|街坊会|街坊会|https://cdn.example/a.png|Gender.unknown|中国大陆|unverified");
    // An id that is not a number gives 0 and not a failure, so the rest of the profile remains
    // usable.
    session.account->accountId = "org-9";
    EXPECT_EQ(awaitTask(repo->getUserProfile()).id, 0);

    // The session still says it is an organisation, so the missing account is reported with a
    // request to log in again; the repository does not fall back to asking the server.
    session.account.reset();
    EXPECT_EQ(outcomeOf(repo->getUserProfile()), Outcome::business("当前服务号账户信息丢失，请重新登录。"));
    // Checked last so that it covers the three calls above, the failing one included.
    EXPECT_EQ(server.requestCount(), 0);
}

// The steps for a case build on one another: a rejected change, an accepted change, then an
// accepted change whose refresh fails.
TEST_F(UserRepositoryTest, NameAndOrganisationAvatarChangesRefreshTheAccountsOnlyAfterSuccess)
{
    struct Case
    {
        const char* name;
        // A function and not a ready task, because the loop needs a new request for each of its
        // three calls.
        std::function<QCoro::Task<void>()> call;
        bool refreshes;
    };
    // The user's own avatar is the contrast case: it is stored like the others but leaves the
    // accounts alone.
    const Case cases[] = {
        {"nickname", [&] { return repo->updateNickname("阿明"); }, true},
        {"organisation avatar", [&] { return repo->updateTenantAvatar(avatar()); }, true},
        {"own avatar", [&] { return repo->updateAvatar(avatar()); }, false},
    };
    for (const Case& c : cases) {
        // The cases share the same assertions, so a failure message would not say which one was
        // running without this label.
        SCOPED_TRACE(c.name);
        // The session outlives a loop pass. The count would otherwise carry over, and the refresh
        // failure set at the end of the previous pass would still apply.
        session.refreshCount = 0;
        session.refreshFailure.reset();

        answerWith(businessError(1, "M"));
        EXPECT_EQ(outcomeOf(c.call()).kind, Outcome::Kind::Business);
        // The count is still 0, so the refresh is not started before the server's answer is known.
        EXPECT_EQ(session.refreshCount, 0);

        answerWith(envelope());
        EXPECT_EQ(outcomeOf(c.call()), Outcome::ok());
        // The rejected call added nothing, so a count of 1 comes from the accepted call alone and
        // also rules out a double refresh.
        EXPECT_EQ(session.refreshCount, c.refreshes ? 1 : 0);

        // The change is stored; a failed refresh still reaches the caller,
        // as its own kind, so a page can say the change was made.
        session.refreshFailure = QStringLiteral("refresh failed");
        if (c.refreshes) {
            // The server still answers with success here, so the exception can come just from the
            // refresh. The type is separate from the business, parse and API outcomes used
            // elsewhere.
            EXPECT_THROW(awaitTask(c.call()), AccountsNotRefreshed);
        } else {
            // The failure is armed here as well, but this operation does not refresh and so never
            // meets it.
            EXPECT_EQ(outcomeOf(c.call()), Outcome::ok());
        }
    }
}

} // namespace
