// The group registration, which runs the steps every registration shares:
// its checks in order, the body it sends, the uploads and their order, and
// how each failure and a failed refresh after the creation end.
#include "registration_fixture.h"

#include "features/registration/service_account_registrations.h"
#include "platform/i18n/translations.h"

#include <QRegularExpression>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Takes the group form from an empty page through its checks, uploads and creation, and looks at
// what is shown, what is sent and how the page ends. Checks come first, then the avatar, then the
// proofs, then the POST to /tenants, and a failure at one stage keeps the later ones from
// starting. Several creation handlers register further replies while they run, so the refresh that
// follows meets a server whose state has changed. The tests therefore set up the creation before
// they submit, and wait for the page or a snackbar before they count requests.
const QString kRoute = QStringLiteral("/group-account-register");

// The helpers build on each other: fillFields enters the text only, and fillAll adds the region
// and the proofs. A test can thus stop short at the check it is after.
class GroupRegistrationTest : public RegistrationPagesTest
{
protected:
    GroupAccountRegisterController& controller() const
    {
        return *ServiceRegistry::instance().find<GroupAccountRegisterController>();
    }
    QVariantMap errors() const { return controller().fieldErrors(); }

    void fillFields()
    {
        type("tenantNameField", "行山队");
        type("domainField", "walkers");
        type("contactMobileField", "+852 6123 4567");
        // The summary is not required: an empty form reports only the three fields above.
        findItem(page(), "summaryField")->setProperty("text", "周末行山");
    }
    /// A form that passes every check, with `proofs` picked.
    void fillAll(const QStringList& proofs = {"p1.png", "p2.png"})
    {
        // Leaves out the avatar and keeps the material type the form starts with, since neither is
        // needed to pass the checks.
        fillFields();
        chooseRegion();
        pick("addProofCell", proofs);
    }
    /// The server lists the new group among the user's organisations from
    /// its creation on.
    void acceptCreation()
    {
        // The list reply is registered inside the creation's handler, so the group cannot show up
        // among the user's organisations before it has been created.
        server.on("POST", "/tenants", [this](const RecordedRequest&) {
            server.on(
                "GET", "/personal/user/tenants",
                envelope(pageOf({QJsonObject{{"id", 42}, {"tenantName", "行山队"}, {"subtype", "GROUP"}}})));
            return envelope(42);
        });
    }
};

TEST_F(GroupRegistrationTest, ChecksTheFieldsThenTheRegionThenTheProofsAndSendsNothingUntilAllPass)
{
    open(kRoute);
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("注册团体服务号"));
    submit();
    EXPECT_EQ(errors(), (QVariantMap{{"tenantName", "请输入服务号名称"},
                                     {"domain", "请输入域名"},
                                     {"contactMobile", "请输入联系方式"}}));
    // Missing fields are reported at the fields themselves. The region and the proofs are missing
    // too, but the form stops before it gets to them.
    EXPECT_TRUE(snackbars().isEmpty());
    fillFields();

    // A material type that asks for its name makes that name required.
    EXPECT_FALSE(isShown("materialNameField"));
    choose("materialType", 2);
    EXPECT_EQ(controller().documentType(), "other");
    ASSERT_TRUE(isShown("materialNameField"));
    // The earlier three errors must be gone as well, because the whole map is compared.
    submit();
    EXPECT_EQ(errors(), (QVariantMap{{"materialName", tr_("please_fill_material_name")}}));
    // Going back to a type without a name field must also lift the requirement; otherwise the next
    // submit would stop at the material name and never reach the region.
    choose("materialType", 0);
    EXPECT_FALSE(isShown("materialNameField"));

    submit();
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(snackbars(), QStringList{"提示|请选择服务号所在区域"})
        << "the region comes before the missing proofs";
    chooseRegion();
    EXPECT_EQ(textOf("regionName"), QString::fromUtf8("中西區"));
    submit();
    EXPECT_EQ(snackbars().last(), "提示|请至少上传一张相关资料图片");
    EXPECT_TRUE(server.requestsTo("POST", "/tenants").isEmpty());
    EXPECT_TRUE(credentialKinds().isEmpty());
}

TEST_F(GroupRegistrationTest, SendsTheAvatarFirstThenEveryProofAndTheBodyInItsOrder)
{
    acceptCreation();
    open(kRoute);
    pick("avatarButton", {"me.png"});
    fillAll({"p1.png", "p2.png", "p3.png"});
    // Leaves p2.png and p3.png, in that order, which the body is checked for further down.
    tap("removeProof"); // the first picture's
    ASSERT_EQ(controller().verificationFiles().size(), 2);
    choose("materialType", 1);
    type("materialNameField", "社团注册证书");

    submit();
    ASSERT_TRUE(closedWithTrue());
    EXPECT_EQ(credentialKinds(),
              (QStringList{"TENANT_AVATAR_PUT", "TENANT_VERIFICATION_PUT", "TENANT_VERIFICATION_PUT"}));

    const QList<QJsonObject> bodies = bodiesTo("POST", "/tenants");
    ASSERT_EQ(bodies.size(), 1);
    const QJsonObject body = bodies.first();
    // Eleven is the number of keys named in the loop below, so together they show that nothing
    // else is sent.
    EXPECT_EQ(body.keys().size(), 11);
    // QJsonObject keeps its keys sorted and so loses the order they were sent in; the order has to
    // be read from the raw bytes.
    const QByteArray raw = server.requestsTo("POST", "/tenants").first().body;
    qsizetype at = 0;
    for (const char* key : {"tenantName", "contactMobile", "domain", "summary", "avatarResource", "type",
                            "subtype", "adCode", "resourceType", "resourceCa", "verificationResources"}) {
        // Each search starts at the previous hit, so a key that comes too early is not found and
        // gives -1. The quotes keep "type" from matching inside "subtype", and the "resourceType"
        // inside the avatar object is already behind when the outer one is looked for.
        at = raw.indexOf("\"" + QByteArray(key) + "\"", at);
        EXPECT_GE(at, 0) << key << " out of order in " << raw.toStdString();
    }

    EXPECT_EQ(body["tenantName"], "行山队");
    EXPECT_EQ(body["contactMobile"], "+852 6123 4567") << "sent as typed";
    EXPECT_EQ(body["domain"], "walkers");
    EXPECT_EQ(body["summary"], "周末行山");
    EXPECT_EQ(body["subtype"], "GROUP");
    // The region travels as its code, not as the name shown on the page.
    EXPECT_EQ(body["adCode"], "AS156-810000-01");
    EXPECT_EQ(body["resourceType"], "certificate");
    EXPECT_EQ(body["resourceCa"], "社团注册证书");
    const QJsonObject avatar = body["avatarResource"].toObject();
    EXPECT_EQ(avatar["name"], "me.png");
    EXPECT_EQ(avatar["originalName"], "me.png");
    EXPECT_TRUE(avatar["path"].toString().startsWith("/tenant_avatar_put/"));
    EXPECT_EQ(avatar["resourceType"], "IMAGE");
    // The avatar and the proofs are described differently: the avatar keeps its own file name and
    // has no uuid, while each proof has a uuid and a stored name.
    EXPECT_FALSE(avatar.contains("uuid"));
    const QJsonArray proofs = body["verificationResources"].toArray();
    ASSERT_EQ(proofs.size(), 2);
    EXPECT_EQ(proofs[0].toObject()["originalName"], "p2.png");
    EXPECT_EQ(proofs[1].toObject()["originalName"], "p3.png");
    for (const QJsonValue& p : proofs) {
        EXPECT_TRUE(p.toObject().contains("uuid"));
        EXPECT_NE(p.toObject()["name"], p.toObject()["originalName"]) << "the stored name";
    }

    EXPECT_EQ(snackbars().last(), "成功|团体服务号注册成功！");
    EXPECT_EQ(Router::instance().currentRoute(), "/dashboard");
    // The account list may still be refreshing when the page has closed, so its size is waited
    // for. The group listed by acceptCreation is one of the two.
    EXPECT_TRUE(waitUntil([&] { return session().accountList().size() == 2; }, 2s));
}

// Twelve pictures and then two more give fourteen: a second pick adds to the first instead of
// replacing it, and no snackbar speaks of a limit.
TEST_F(GroupRegistrationTest, EveryPickedProofIsKeptWhateverTheirNumber)
{
    open(kRoute);
    QStringList first;
    for (int i = 1; i <= 12; ++i)
        first << QStringLiteral("p%1.png").arg(i);
    pick("addProofCell", first);
    pick("addProofCell", {"q1.png", "q2.png"});
    const QStringList files = controller().verificationFiles();
    // Has to stop the test on failure, because at(11) below needs at least twelve entries.
    ASSERT_EQ(files.size(), 14);
    EXPECT_TRUE(files.first().endsWith("/p1.png"));
    EXPECT_TRUE(files.at(11).endsWith("/p12.png"));
    EXPECT_TRUE(files.last().endsWith("/q2.png"));
    EXPECT_TRUE(snackbars().isEmpty());
}

TEST_F(GroupRegistrationTest, PickedPicturesShowAsTheyAreBeforeAnythingIsSent)
{
    open(kRoute);
    pick("avatarButton", {"logo.png"});
    pick("addProofCell", {"p1.png", "p2.png"});
    for (const char* name : {"avatarPicture", "proofPicture_0", "proofPicture_1"}) {
        QQuickItem* shown = findItem(page(), name);
        ASSERT_NE(shown, nullptr) << name;
        // A picture loads in the background, so "broken" tells nothing until loading is over.
        ASSERT_TRUE(waitUntil([&] { return !shown->property("loading").toBool(); }, 3s));
        EXPECT_FALSE(shown->property("broken").toBool()) << name << " shows the broken-picture icon";
    }
    // The previews come from the picked files themselves: the object store has not been contacted
    // yet.
    EXPECT_TRUE(objectStore.attempts().isEmpty());
}

TEST_F(GroupRegistrationTest, WithoutAvatarOrMaterialNameThoseKeysAreLeftOut)
{
    acceptCreation();
    open(kRoute);
    fillAll({"p1.png"});
    submit();
    ASSERT_TRUE(closedWithTrue());
    const QJsonObject body = bodiesTo("POST", "/tenants").first();
    // contains is used because the key itself must be missing; a null or empty value would not do.
    EXPECT_FALSE(body.contains("avatarResource"));
    EXPECT_FALSE(body.contains("resourceCa"));
    // No material type was chosen here, so this is the value the form starts with.
    EXPECT_EQ(body["resourceType"], "proof");
    EXPECT_EQ(credentialKinds(), QStringList{"TENANT_VERIFICATION_PUT"});
}

TEST_F(GroupRegistrationTest, AFailedStepKeepsThePageOpenAndACreationIsNeverOfferedTwice)
{
    struct Case
    {
        const char* name;
        // Names the credential kind to refuse; empty means that every credential is granted.
        QString failingKind;
        // Counts from 1 within its kind, so 2 with TENANT_VERIFICATION_PUT refuses the second
        // proof.
        int failingCall;
        /// The server refuses the creation.
        bool refuseCreation;
        QStringList credentials;
        QString snackbar;
    };
    const QString uploadFailed = "注册失败|ApiException: 凭证服务不可用 (Status Code: null)";
    // A refused avatar ends the run after one credential, before the proofs. A refused second
    // proof does not keep the third from being asked for, so all four credentials appear, yet the
    // creation is not sent. Only the last case gets as far as the POST.
    const QList<Case> cases{
        {"the avatar upload", "TENANT_AVATAR_PUT", 1, false, {"TENANT_AVATAR_PUT"}, uploadFailed},
        {"one proof of three",
         "TENANT_VERIFICATION_PUT",
         2,
         false,
         {"TENANT_AVATAR_PUT", "TENANT_VERIFICATION_PUT", "TENANT_VERIFICATION_PUT",
          "TENANT_VERIFICATION_PUT"},
         uploadFailed},
        {"the creation",
         "",
         0,
         true,
         {"TENANT_AVATAR_PUT", "TENANT_VERIFICATION_PUT", "TENANT_VERIFICATION_PUT",
          "TENANT_VERIFICATION_PUT"},
         "注册失败|Exception: 创建租户失败: 域名已被使用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so the requests, the credential calls, the planned failure
        // and the snackbars are cleared on each turn. Left over, they would be counted against the
        // next case.
        server.clearRequests();
        credentialCalls.clear();
        failingCredential.clear();
        if (!c.failingKind.isEmpty()) failingCredential.insert(c.failingKind, c.failingCall);
        if (c.refuseCreation)
            server.on("POST", "/tenants", businessError(1, "域名已被使用"));
        else
            acceptCreation();
        Feedback::instance().clearHistory();
        open(kRoute);
        pick("avatarButton", {"me.png"});
        fillAll({"p1.png", "p2.png", "p3.png"});
        submit();
        ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
        // The snackbar alone does not show that the other uploads have ended, so the counts below
        // wait for this too.
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(snackbars(), QStringList{c.snackbar});
        EXPECT_EQ(credentialKinds(), c.credentials);
        EXPECT_EQ(server.requestsTo("POST", "/tenants").size(), c.refuseCreation ? 1 : 0);
        // The result is filled when the page closes, so an empty one means the form is still there
        // to be corrected and sent again.
        EXPECT_FALSE(result->has_value()) << "the page stays open";
        EXPECT_EQ(Router::instance().currentRoute(), kRoute);
        EXPECT_EQ(textOf("regionName"), QString::fromUtf8("中西區")) << "what was entered stays";
        // Closes the form, which fills the result, so that the next case opens a fresh one.
        tap("backButton");
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 3s));
    }
}

TEST_F(GroupRegistrationTest, ACreationFollowedByAFailedRefreshStillClosesAsDone)
{
    // The user info starts to fail only once the creation has been handled, so the form opens and
    // fills as usual and just the refresh afterwards breaks.
    server.on("POST", "/tenants", [this](const RecordedRequest&) {
        server.on("GET", "/personal/user/infos", Reply::json(QJsonObject{{"error", "down"}}, 500));
        return envelope(42);
    });
    open(kRoute);
    fillAll({"p1.png"});
    submit();
    ASSERT_TRUE(closedWithTrue());
    EXPECT_EQ(snackbars(), QStringList{"成功|团体服务号注册成功！账户列表稍后更新"});
    // The failed refresh must not lead to a second creation.
    EXPECT_EQ(server.requestsTo("POST", "/tenants").size(), 1);
    EXPECT_EQ(Router::instance().currentRoute(), "/dashboard");
}

// A form left open after its creation went through would offer to create
// the account a second time.
TEST_F(GroupRegistrationTest, WhileACreationRunsNothingOpensAndItsSuccessClosesWhateverIsAbove)
{
    // The reply is held back for 1.5 seconds, which leaves time to tap and to push a page while
    // the creation is still running.
    server.on("POST", "/tenants", [this](const RecordedRequest&) {
        server.on("GET", "/personal/user/tenants",
                  envelope(pageOf({QJsonObject{{"id", 42}, {"tenantName", "行山队"}, {"subtype", "GROUP"}}})));
        return envelope(42).after(1500ms);
    });
    open(kRoute);
    fillAll({"p1.png"});
    submit();
    // Waits until the server has the request, so the taps below surely fall within the creation.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/tenants").size() == 1; }, 5s));

    for (const char* opener : {"regionRow", "avatarButton", "addProofCell"}) {
        tap(opener);
        EXPECT_EQ(Router::instance().currentRoute(), kRoute) << opener;
        // The media picker has its own request state, so the route check above would not notice it
        // opening.
        EXPECT_FALSE(MediaPicker::instance().openRequest().has_value()) << opener;
    }
    // The region picker on top when the creation succeeds (opened before
    // the form stopped taking taps, or by anything else) goes with the form.
    Router::instance().push(Routes::geographySelection());
    ASSERT_EQ(Router::instance().currentRoute(), Routes::geographySelection());

    // The form's own result must still be true although another page lies on top of it.
    ASSERT_TRUE(closedWithTrue());
    // The whole stack is compared, so neither the region picker nor the form may remain on it.
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
    EXPECT_EQ(snackbars(), QStringList{"成功|团体服务号注册成功！"});
    EXPECT_EQ(server.requestsTo("POST", "/tenants").size(), 1);
}

TEST_F(GroupRegistrationTest, TheDomainKeepsLettersDigitsAndUnderscoresAndShufflesWithItsPrefix)
{
    open(kRoute);
    // The hyphen and the space are dropped, while the capital A stays: "Ab- 1_" becomes "Ab1_" in
    // the controller and in the field alike.
    type("domainField", "Ab- 1_");
    EXPECT_EQ(controller().domain(), "Ab1_");
    EXPECT_EQ(textOf("domainField"), "Ab1_");
    tap("shuffleDomain");
    const QString shuffled = controller().domain();
    // The shuffled name replaces the typed one. It has the group's prefix and eight lower-case
    // letters or digits, all of which the field's own filter lets through.
    EXPECT_TRUE(QRegularExpression("^group_[a-z0-9]{8}$").match(shuffled).hasMatch())
        << shuffled.toStdString();
    EXPECT_EQ(textOf("domainField"), shuffled);
}

} // namespace
