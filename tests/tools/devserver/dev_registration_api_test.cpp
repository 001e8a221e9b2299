// The development server's registrations, driven by the app's repositories
// as the registration and verification pages use them.
#include "dev_accounts_fixture.h"
#include "dev_registration_api.h"

#include "platform/json/json_writer.h"

#include "support/async.h"
#include "support/outcome.h"

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// The ids come from SampleData, so the tests follow the sample accounts if those are renumbered.
constexpr qint64 kDemoUserId = SampleData::kDemoUserId;
constexpr qint64 kStaffUserId = SampleData::kStaffUserId;

// Only the path varies between uploads, because the tests recognise a stored picture by its path.
// The type stays "IMAGE" even when the resource serves as a proof document.
ResourcePutRequest uploaded(const QString& path)
{
    ResourcePutRequest r;
    r.name = "n.png";
    r.originalName = "o.png";
    r.path = path;
    r.size = 3;
    r.resourceType = "IMAGE";
    return r;
}

// A complete registration that the server accepts as it stands: the first test sends it unchanged.
// The refusal cases each spoil one field of a copy, so a refusal can be put down to that field
// alone. Making any value here invalid would let those cases pass for the wrong reason.
CreateBusinessTenantArgs business()
{
    CreateBusinessTenantArgs a;
    a.adCode = "AS156-810000-02";
    a.businessLicenseNumber = "BR-1";
    a.contactMobile = "+85261234568";
    a.domain = "biz_tea";
    a.enterpriseName = "茶记有限公司";
    a.resourceType = "business_license";
    a.tenantName = "茶记";
    a.verificationResources = {uploaded("/v/2.png")};
    return a;
}

class DevRegistrationApiTest : public DevAccountsTest
{
protected:
    void SetUp() override
    {
        DevAccountsTest::SetUp();
        area.install(server);
    }

    // Asks the server for the accounts of whoever is signed in at the moment, so signInAs changes
    // the answer. Name and subtype are joined into one string, such as "茶记/ENTERPRISE", which lets
    // one list comparison check names, kinds and order together. A missing subtype shows as "?"
    // instead of vanishing.
    QStringList myTenantNames()
    {
        QStringList out;
        for (const Tenant& t : awaitTask(tenants.getTenants()))
            out << t.tenantName.value_or(QString()) + "/" + t.subtype.value_or(QStringLiteral("?"));
        return out;
    }

    DevRegistrationApi area{accounts};
};

TEST_F(DevRegistrationApiTest, EachRegistrationJoinsTheRegisteringUsersAccountsOnly)
{
    // The user may own accounts from the sample data, so the expectation is built on this list and
    // not on fixed contents.
    const QStringList before = myTenantNames();

    CreateGroupTenantArgs group;
    group.adCode = "AS156-810000-01";
    group.contactMobile = "+85261234567";
    group.domain = "group_walkers";
    group.resourceType = "proof";
    group.tenantName = "行山队";
    group.verificationResources = {uploaded("/v/1.png")};
    group.avatarResource = uploaded("/a/1.png");
    const Tenant created = awaitTask(tenants.createTenant(group));
    EXPECT_GT(created.id, 0);

    awaitTask(tenants.createBusinessTenant(business()));
    CreateOrganizationTenantArgs organisation;
    organisation.adCode = "AS156-810000-03";
    organisation.contactMobile = "+85261234569";
    organisation.domain = "org_care";
    organisation.tenantName = "关爱协会";
    organisation.verificationResources = {uploaded("/v/3.png")};
    awaitTask(tenants.createOrganizationTenant(organisation));

    const QStringList added{"行山队/GROUP", "茶记/ENTERPRISE", "关爱协会/ORGANIZATION"};
    // The comparison is ordered: existing accounts keep their places and the three new ones follow
    // in the order they were created.
    EXPECT_EQ(myTenantNames(), before + added);

    // The server's data is unchanged here and only the signed-in user differs, so the missing
    // group shows that the list is filtered by user.
    signInAs(kStaffUserId);
    EXPECT_FALSE(myTenantNames().contains("行山队/GROUP"));
}

TEST_F(DevRegistrationApiTest, ARegistrationThatDoesNotFitIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(CreateBusinessTenantArgs&)> change;
    };
    // Each entry breaks one rule. The name made of two spaces counts as empty, so a plain check
    // for an empty string would not be enough on the server.
    const QList<Case> cases{
        {"no name", [](CreateBusinessTenantArgs& a) { a.tenantName = "  "; }},
        {"a domain with a hyphen", [](CreateBusinessTenantArgs& a) { a.domain = "biz-x"; }},
        {"no region", [](CreateBusinessTenantArgs& a) { a.adCode.clear(); }},
        {"no proof", [](CreateBusinessTenantArgs& a) { a.verificationResources.clear(); }},
        {"no enterprise name", [](CreateBusinessTenantArgs& a) { a.enterpriseName.clear(); }},
    };
    const qsizetype before = myTenantNames().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one case's damage from reaching the next.
        CreateBusinessTenantArgs a = business();
        c.change(a);
        EXPECT_EQ(outcomeOf(tenants.createBusinessTenant(a)),
                  Outcome::business("创建商业服务号失败: 请求参数错误"));
    }
    // Counted once after all five cases: a single refused registration that was stored anyway
    // would raise the number.
    EXPECT_EQ(myTenantNames().size(), before) << "nothing was stored";
}

TEST_F(DevRegistrationApiTest, AVerificationIsStoredUnderReviewAndCannotBeSentTwice)
{
    // A user who has sent nothing gets an empty answer, not an error.
    EXPECT_EQ(awaitTask(users.getVerificationInfo()), std::nullopt);
    const json::Object body{{"realName", "陈大文"},
                            {"gender", "MALE"},
                            {"birthday", "1988-06-15"},
                            {"idCardType", "ID_CARD_HONG_KONG"},
                            {"idCardNumber", "A123456(7)"},
                            {"idCardFrontImgResource", uploaded("/id/front.png").toJson()},
                            {"idCardBackImgResource", uploaded("/id/back.png").toJson()}};
    json::Object noBirthday = body;
    noBirthday.insert("birthday", "");
    // The incomplete body goes first on purpose. Had it been stored, the full submission below
    // would count as a second one and be refused.
    EXPECT_EQ(outcomeOf(users.submitRealNameVerification(noBirthday)),
              Outcome::business("实名认证提交失败: 请求参数错误"));

    awaitTask(users.submitRealNameVerification(body));
    const std::optional<VerificationInfo> stored = awaitTask(users.getVerificationInfo());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "VERIFYING");
    // The upload's path is what comes back as the picture's address, separately for front and
    // back, so swapped sides would be noticed.
    EXPECT_EQ(stored->idCardFrontImgUri, "/id/front.png");
    EXPECT_EQ(stored->idCardBackImgUri, "/id/back.png");
    ASSERT_TRUE(stored->birthday);
    // The birthday was sent as plain text and is read back as a date with a time; only the date
    // part is compared.
    EXPECT_EQ(stored->birthday->date(), QDate(1988, 6, 15));
    // Only the kind of outcome is checked, so the wording of this refusal can change without
    // breaking the test.
    EXPECT_EQ(outcomeOf(users.submitRealNameVerification(body)).kind, Outcome::Kind::Business);

    signInAs(kStaffUserId);
    EXPECT_EQ(awaitTask(users.getVerificationInfo()), std::nullopt) << "records are per user";
}

} // namespace
