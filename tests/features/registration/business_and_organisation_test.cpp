// What the business and organisation registrations do differently from the
// group's: their checks, bodies, upload kinds and domain prefixes.
#include "registration_fixture.h"

#include "features/registration/service_account_registrations.h"

#include <QRegularExpression>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Takes the business and organisation forms from their first refused submit to the creation, then
// checks the upload credentials, the body sent to /tenants and the closing snackbar. The business
// form reports all its missing fields together through fieldErrors, so one map covers them. The
// organisation form stops at the first problem with a snackbar, so its test fills in one thing per
// submit. Both tests register the creation's reply first and read the recorded requests only after
// closedWithTrue.
class OtherRegistrationsTest : public RegistrationPagesTest
{
protected:
    // Covers three of the five fields the business form reports as missing; the enterprise name
    // and the licence number are left to the test.
    void fillCommon()
    {
        type("tenantNameField", "茶记");
        type("domainField", "tea");
        type("contactMobileField", "61234567");
    }
    QVariantMap businessErrors() const
    {
        return ServiceRegistry::instance().find<BusinessTenantRegisterController>()->fieldErrors();
    }
    void acceptCreation() { server.on("POST", "/tenants", envelope(42)); }
};

TEST_F(OtherRegistrationsTest, ABusinessAsksForItsEnterpriseAndSendsTheRegionsCodes)
{
    acceptCreation();
    open("/business-account-register");
    submit();
    EXPECT_EQ(businessErrors(), (QVariantMap{{"tenantName", "请输入服务号名称"},
                                             {"domain", "请输入域名"},
                                             {"contactMobile", "请输入联系方式"},
                                             {"enterpriseName", "请输入企业名称"},
                                             {"businessLicenseNumber", "请输入商业登记证号码"}}));
    fillCommon();
    type("enterpriseNameField", "茶记有限公司");
    type("businessLicenseNumberField", "BR-77");
    // The fourth entry, counted from 0, is the one sent as professional_qualification. It brings
    // up a name field, whose text goes out as resourceCa.
    choose("materialType", 3);
    EXPECT_TRUE(isShown("materialNameField")) << "professional_qualification asks for the name";
    type("materialNameField", "食物制造厂牌照");
    chooseRegion();
    pick("addProofCell", {"licence.png"});
    // Replaces the "tea" typed by fillCommon with "biz_" and eight lower-case letters or digits.
    tap("shuffleDomain");
    // Kept in a local so that the body can be compared with it after the page has closed.
    const QString domain = ServiceRegistry::instance().find<BusinessTenantRegisterController>()->domain();
    EXPECT_TRUE(QRegularExpression("^biz_[a-z0-9]{8}$").match(domain).hasMatch()) << domain.toStdString();

    submit();
    ASSERT_TRUE(closedWithTrue());
    // One proof and no avatar were picked, so a single credential is asked for.
    EXPECT_EQ(credentialKinds(), QStringList{"TENANT_VERIFICATION_PUT"});
    const QJsonObject body = bodiesTo("POST", "/tenants").first();
    EXPECT_EQ(body["subtype"], "ENTERPRISE");
    EXPECT_EQ(body["creatorAsSuperAdmin"], true);
    EXPECT_EQ(body["domain"], domain);
    EXPECT_EQ(body["resourceType"], "professional_qualification");
    EXPECT_EQ(body["resourceCa"], "食物制造厂牌照");
    // Comparing the whole object also rules out extra keys: the empty city is sent, while a
    // district key would fail the test.
    EXPECT_EQ(body["enterpriseDetail"].toObject(), (QJsonObject{{"enterpriseName", "茶记有限公司"},
                                                                {"businessLicenseNumber", "BR-77"},
                                                                {"continent", "AS"},
                                                                {"country", "AS156"},
                                                                {"province", "AS156-810000"},
                                                                {"city", ""}}))
        << "no district code: no district";
    EXPECT_EQ(snackbars().last(), "成功|商业服务号注册成功！");
}

TEST_F(OtherRegistrationsTest, AnOrganisationChecksOneThingAtATimeAndUploadsAsVerificationPhotos)
{
    acceptCreation();
    open("/organization-register");
    // Each step supplies just what the message before it asked for, and earlier entries stay in
    // the form. The five messages therefore prove the order of the checks: name, phone, domain,
    // region, proofs.
    const QList<std::pair<std::function<void()>, QString>> steps{
        {[] {}, "错误|组织名称不能为空"},
        {[&] { type("tenantNameField", " "); }, "错误|联系电话不能为空"},
        {[&] { type("contactMobileField", "61234567"); }, "错误|域名不能为空"},
        {[&] { type("domainField", "care"); }, "错误|请选择地区"},
        {[&] { chooseRegion(); }, "错误|请至少上传一张认证文件图片"},
    };
    for (const auto& [fill, expected] : steps) {
        fill();
        // Without this the messages of earlier steps would still be listed and the comparison with
        // a single entry would fail.
        Feedback::instance().clearHistory();
        submit();
        EXPECT_EQ(snackbars(), QStringList{expected});
    }
    pick("avatarPickButton", {"logo.png"});
    pick("addProofButton", {"cert.png", "seal.png"});
    // Takes away the first picture, cert.png, which leaves seal.png as the only proof in the body.
    tap("removeProof");
    EXPECT_FALSE(findItem(page(), "addProofCell")->isVisible());

    submit();
    ASSERT_TRUE(closedWithTrue());
    // The avatar's credential comes first. The removed picture asks for none, so a single proof
    // credential follows.
    EXPECT_EQ(credentialKinds(), (QStringList{"TENANT_AVATAR_PUT", "USER_VERIFICATION_PUT"}));
    const QJsonObject body = bodiesTo("POST", "/tenants").first();
    EXPECT_EQ(body["tenantName"], " ") << "sent as typed";
    EXPECT_EQ(body["subtype"], "ORGANIZATION");
    EXPECT_FALSE(body.contains("resourceType"));
    EXPECT_FALSE(body.contains("creatorAsSuperAdmin"));
    // This form's avatar carries a uuid, unlike the avatar in the group's body.
    EXPECT_TRUE(body["avatarResource"].toObject().contains("uuid"));
    const QJsonArray proofs = body["verificationResources"].toArray();
    ASSERT_EQ(proofs.size(), 1);
    EXPECT_EQ(proofs[0].toObject()["originalName"], "seal.png");
    EXPECT_EQ(snackbars().last(), "成功|组织服务号注册成功！");
}

} // namespace
