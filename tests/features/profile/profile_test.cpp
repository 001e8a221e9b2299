// The profile tab and profile editing against the loopback server and a
// real session: the variants by account kind, the qualification row, a reply
// that arrives after a switch, the avatar change, account deletion and the
// save matrix of profile editing.
#include "features/profile/profile_controller.h"
#include "features/profile/profile_edit_controller.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "repositories/upload_credentials.h"
#include "repositories/user_repository.h"
#include "services/session_fixture.h"
#include "support/loopback_network_access_manager.h"
#include "support/object_store_server.h"

#include <QImage>

using namespace nestvale;
using namespace nestvale::test;
using namespace nestvale::test::upload;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Account 7 is the personal account that signedIn() restores, so the reply matches the current
// session. The avatar is an empty string, not a missing key; tests that care about the difference
// insert or remove the key themselves.
QJsonObject profileJson(const QString& nickname, bool verified = false)
{
    return {{"id", 7},          {"username", "demo"},   {"nickname", nickname}, {"avatarUri", ""},
            {"creditScore", 95}, {"points", 120},        {"verified", verified}};
}

// The joining time carries a time of day on purpose: the organisation menu is expected to cut
// "2024-03-01T08:00:00" down to "2024-03-01".
QJsonObject tenantUserJson(const QString& tenantName)
{
    return {{"userId", 7},
            {"username", "demo"},
            {"tenantName", tenantName},
            {"tenantAvatarUri", "https://img.example/t.png"},
            {"joinTime", "2024-03-01T08:00:00"}};
}

// Keeps the order of the rows, so comparing the result with a list checks the order of the menu as
// well as its contents.
QStringList keysOf(const QVariantList& rows)
{
    QStringList keys;
    for (const QVariant& row : rows)
        keys << row.toMap().value("key").toString();
    return keys;
}

// Gives the first row with this key, or an empty map when there is none. Reading a value from the
// empty map is harmless and yields an invalid variant, which toBool() turns into false; check
// another value of the row before relying on a false.
QVariantMap rowOf(const QVariantList& rows, const QString& key)
{
    for (const QVariant& row : rows)
        if (row.toMap().value("key") == key) return row.toMap();
    return {};
}

// Sets up the tests in stages: SetUp() starts the object store and a first server, signedIn()
// stores accounts and builds the service and repositories, and startProfile() creates the
// controller on top of them. A guest test skips signedIn() and calls startService() and
// makeRepositories() itself. Tests with several cases call restart() before each case, while the
// object store and its transport live on for the whole test.
class ProfileTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A fatal failure or a skip in the base class returns only from the base SetUp(), so it
        // has to be checked here before more is built on it.
        if (HasFatalFailure() || IsSkipped()) return;
        // The store must be listening before its port is read for the transport below.
        ASSERT_TRUE(objectStore.listen());
        objectStore.addAccount({kKeyId, kSecret, kToken, kRegion});
        transport = std::make_shared<LoopbackNetworkAccessManager>(objectStore.port());
        restart();
    }
    /// A fresh server, database and navigation stack with the dashboard open.
    void restart()
    {
        begin();
        // Upload credentials are answered under both prefixes, because makeRepositories() gives
        // the personal side the base "/u" and the organisation side "/t".
        server->on("GET", "/u/oss/acs/sts", envelope(credentialJson("/avatars")));
        server->on("GET", "/t/oss/acs/sts", envelope(credentialJson("/avatars")));
        // A page that a test expects to reach has to be listed here, such as "/selection" after an
        // account is deleted. The dashboard is pushed first, so that it lies below a page opened
        // later and is what a closing page returns to.
        Router::instance().setRoutes({bareRoute("/dashboard"), bareRoute("/selection"), bareRoute("/profile-edit"),
                                      bareRoute("/tenant-verification"), bareRoute("/language-setting")});
        Router::instance().push("/dashboard");
    }
    void TearDown() override
    {
        // The controllers were built with references to the repositories, and the repositories
        // with references to the service and the API, so they are released in that order before
        // the base class takes the session down.
        profile.reset();
        edit.reset();
        files.reset();
        users.reset();
        SessionTest::TearDown();
    }

    /// A session restored for the personal account 7, with organisation 3 beside it.
    void signedIn(const QString& current = "7")
    {
        // The accounts have to be stored before the service starts, since it restores its session
        // from them, and the repositories need the running service.
        store({personal(userToken("user-7")), organisation("3", tenantToken("tenant-3"))}, current);
        startService();
        makeRepositories();
    }
    // Needs the server and the service to exist already. Calling it again replaces the
    // repositories and the configuration, so a controller from an earlier case must be gone by
    // then.
    void makeRepositories()
    {
        users = std::make_unique<UserRepository>(*api, *service);
        FileRepository::Settings settings;
        // A short delay keeps a repeated attempt from eating up the time limits of the waits in
        // the tests.
        settings.retryDelay = 20ms;
        config = std::make_unique<AppConfig>(server->baseUrl() + "/u", server->baseUrl() + "/t",
                                             u"ws://127.0.0.1:9/ws"_s, server->baseUrl() + "/im",
                                             u"http://127.0.0.1:9/oss"_s);
        files = std::make_unique<FileRepository>(*api, *config, settings, transport);
    }
    // Creates the controller, starts its loading and runs the event loop until loading ends or 3
    // seconds pass. The result of the wait is not checked, so a test that depends on finished
    // loading has to assert it. Further replies, such as the certification, can still arrive after
    // this returns.
    ProfileController& startProfile()
    {
        profile = std::make_unique<ProfileController>(*users, *files, *service, config->ossBaseUrl());
        profile->registryInit();
        waitUntil([&] { return !profile->isLoading(); }, 3s);
        return *profile;
    }
    // Writes a real 8 by 8 picture into the test's directory. QImage takes the format from the
    // suffix of `name`, and the avatar test expects the same name back as "originalName" in the
    // request.
    QString pictureFile(const QString& name)
    {
        const QString path = dir.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }
    /// Answers the open picture dialog with `path` once it opens.
    void pickWhenAsked(const QString& path)
    {
        // The zero timer fires on the next turn of the event loop, so this is called before the
        // action that opens the dialog. The path is captured by value because this function has
        // returned by the time the timer runs. If no dialog opens within 2 seconds, nothing is
        // answered.
        QTimer::singleShot(0, [path] {
            waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s);
            if (auto open = MediaPicker::instance().openRequest())
                MediaPicker::instance().answer(open->id, {QUrl::fromLocalFile(path)});
        });
    }
    // Counts the recorded requests with this exact path, prefix included: "/u/personal/user/infos"
    // does not match a request under "/t". The count covers what the server has recorded since its
    // requests were last cleared.
    int requestsTo(const QString& method, const QString& path) const
    {
        int n = 0;
        for (const RecordedRequest& r : server->requests())
            if (r.method == method.toLatin1() && r.path == path) ++n;
        return n;
    }
    // Joins title and text with a bar, so a message without text ends in "|". The whole history is
    // returned, which is why tests clear it before the step whose messages they compare.
    QStringList snackbars() const
    {
        QStringList out;
        for (const auto& [title, text] : Feedback::instance().snackbarHistory())
            out << title + "|" + text;
        return out;
    }

    // The order of these members matters: C++ destroys them in reverse, so the controllers go
    // before the repositories, and the repositories before the configuration and the transport
    // they were given.
    ObjectStoreServer objectStore{kEndpoint};
    std::shared_ptr<LoopbackNetworkAccessManager> transport;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<FileRepository> files;
    std::unique_ptr<ProfileController> profile;
    std::unique_ptr<ProfileEditController> edit;
};

TEST_F(ProfileTest, AGuestSeesThePlaceholderAndThePersonalMenuWithoutAnyRequest)
{
    // No account has been stored, so the service starts without a session, and the zero requests
    // at the end show that the placeholder and the menu come from local state.
    startService();
    makeRepositories();
    ProfileController& p = startProfile();
    EXPECT_FALSE(p.isLoading());
    EXPECT_EQ(p.profileMap().value("nickname").toString(), u"加载中..."_s);
    EXPECT_EQ(p.profileMap().value("username").toString(), QString());
    EXPECT_EQ(p.profileMap().value("creditScore").toLongLong(), 0);
    // Twelve rows is the length of the personal menu that the next test lists key by key.
    EXPECT_EQ(keysOf(p.menuRows()).size(), 12);
    EXPECT_EQ(server->requestCount(), 0);
}

// Two independent sources feed two rows: the "verified" flag of the profile drives the
// "verification" row, and the status of the application drives "neighborhood_certification". The
// status is compared with its case, so "APPROVED" certifies while "approved" does not.
TEST_F(ProfileTest, APersonalAccountShowsItsProfileAndCountsOnlyAnApprovedCertification)
{
    struct Case
    {
        const char* status;
        bool certified;
    };
    for (const Case c : {Case{"APPROVED", true}, Case{"approved", false}, Case{"PENDING", false}}) {
        SCOPED_TRACE(c.status);
        restart();
        server->on("GET", "/u/personal/user/infos", envelope(profileJson("陈大文", true)));
        server->on("GET", "/u/personal/idCertifications/applications",
                   envelope(pageOf(QJsonArray{QJsonObject{{"id", 1},
                                                          {"createTime", "2024-01-01T00:00:00"},
                                                          {"updateTime", "2024-01-02T00:00:00"},
                                                          {"certification", "NEIGHBOURHOOD"},
                                                          {"status", c.status}}})));
        signedIn();
        ProfileController& p = startProfile();
        EXPECT_EQ(p.profileMap().value("nickname").toString(), u"陈大文"_s);
        EXPECT_EQ(p.profileMap().value("creditScore").toLongLong(), 95);
        EXPECT_EQ(keysOf(p.menuRows()),
                  (QStringList{"profile_edit", "my_help_requests", "my_activities", "my_questionnaires",
                               "my_appointments", "partner_apply", "my_partner_applications", "verification",
                               "neighborhood_certification", "language_setting", "blocking", "delete_account"}));
        EXPECT_EQ(rowOf(p.menuRows(), "verification").value("trailing"), "verified");
        EXPECT_EQ(rowOf(p.menuRows(), "verification").value("tone"), "success");
        // The certification is a request of its own, and startProfile() waits only for
        // isLoading(), so its outcome is waited for here before the row is read.
        EXPECT_TRUE(waitUntil([&] { return p.isNeighborhoodCertified() == c.certified; }, 2s))
            << sequence().join("\n").toStdString();
        EXPECT_EQ(rowOf(p.menuRows(), "neighborhood_certification").value("trailing"),
                  c.certified ? "verified" : "unverified");
        // The local account mirrors the server's name.
        EXPECT_TRUE(waitUntil([&] { return service->currentLocalAccount()->name == u"陈大文"_s; }, 2s));
        // The controller has to go before the next round, because restart() and signedIn() replace
        // the server and the repositories it refers to.
        profile.reset();
    }
}

// Walks through the qualification states. "VERIFIED" and "VERIFYING" leave nothing for the user to
// do, so their row cannot be tapped; "REJECTED", a status the client does not know and a missing
// record lead to the verification page. The last two share the text "未认证".
TEST_F(ProfileTest, AnOrganisationMenuFollowsItsUserRecordAndItsQualification)
{
    struct Case
    {
        const char* status; ///< of the latest verification record; null: none
        const char* text;
        const char* tone;
        bool opensVerification;
    };
    const Case cases[] = {
        {"VERIFIED", "已认证", "success", false}, {"VERIFYING", "审核中", "warning", false},
        {"REJECTED", "已拒绝", "error", true},    {"UNKNOWN", "未认证", "grey", true},
        {nullptr, "未认证", "grey", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "no record");
        restart();
        server->on("GET", "/t/personal/tenant/infos", envelope(tenantUserJson("栖谷社区服务中心")));
        QJsonArray records;
        // With a null status the array stays empty, so the server reports that no verification
        // exists.
        if (c.status)
            records.append(QJsonObject{{"id", 1},
                                       {"status", c.status},
                                       {"createTime", "2024-01-01T00:00:00"},
                                       {"updateTime", "2024-01-02T00:00:00"}});
        serveVerifications(records);
        signedIn("3");
        ProfileController& p = startProfile();
        ASSERT_TRUE(p.isTenant());
        EXPECT_EQ(keysOf(p.menuRows()), (QStringList{"tenant_profile", "my_questionnaires", "tenant_name",
                                                     "join_time", "qualification", "language_setting"}))
            << sequence().join("\n").toStdString();
        EXPECT_EQ(rowOf(p.menuRows(), "join_time").value("trailing"), "2024-03-01");
        EXPECT_EQ(p.profileMap().value("nickname").toString(), u"栖谷社区服务中心"_s);
        const QVariantMap row = rowOf(p.menuRows(), "qualification");
        EXPECT_EQ(row.value("trailing").toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(row.value("tone"), c.tone);
        EXPECT_EQ(row.value("tappable").toBool(), c.opensVerification);

        // The row opens the verification page only when the status allows it.
        p.openMenuRow("qualification");
        // In the cases where the row must not open a page there is no event to wait for, so a
        // fixed time passes before the route is checked.
        spin(20ms);
        EXPECT_EQ(Router::instance().currentRoute(), c.opensVerification ? "/tenant-verification" : "/dashboard");
        // Coming back with anything but true reloads nothing.
        const int loads = requestsTo("GET", "/t/personal/tenant/infos");
        // The result is the string "true", not the boolean, so it must not count as a submitted
        // verification. Going back is limited to the cases that opened the page; otherwise it
        // would act on the dashboard itself.
        if (c.opensVerification) Router::instance().back(QVariant(u"true"_s));
        spin(50ms);
        EXPECT_EQ(requestsTo("GET", "/t/personal/tenant/infos"), loads);
        profile.reset();
    }

    // Without its user record only the qualification and language rows remain.
    restart();
    // Rows such as "tenant_name" and "join_time" take their content from the user record, so they
    // disappear when it fails, while the qualification has its own request and stays.
    server->on("GET", "/t/personal/tenant/infos", businessError(500, "boom"));
    serveVerifications({});
    signedIn("3");
    ProfileController& p = startProfile();
    EXPECT_EQ(keysOf(p.menuRows()), (QStringList{"qualification", "language_setting"}));
    // Just the fixed start of the message is compared; the wording of the reason after it is left
    // open.
    EXPECT_TRUE(snackbars().last().startsWith(u"错误|无法加载用户数据: "_s)) << snackbars().join(", ").toStdString();
}

TEST_F(ProfileTest, ASubmittedVerificationShowsTheNewStatusAndNoLongerOpensThePage)
{
    server->on("GET", "/t/personal/tenant/infos", envelope(tenantUserJson("大文街坊互助社")));
    const auto record = [](const char* status) {
        return QJsonArray{QJsonObject{{"id", 1}, {"status", status}, {"createTime", "2024-01-01T00:00:00"},
                                      {"updateTime", "2024-01-02T00:00:00"}}};
    };
    serveVerifications(record("REJECTED"));
    signedIn("3");
    ProfileController& p = startProfile();
    p.openMenuRow("qualification");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/tenant-verification"; }, 2s));
    // The new record must be served before the page closes, because returning true is what makes
    // the controller load the status again.
    serveVerifications(record("VERIFYING"));
    // Here the result is the boolean true, unlike the string in the test above, and the row moves
    // from "REJECTED" to "VERIFYING" without a new controller.
    Router::instance().back(QVariant(true));
    EXPECT_TRUE(waitUntil([&] { return rowOf(p.menuRows(), "qualification").value("trailing") == u"审核中"_s; }, 3s));
    EXPECT_FALSE(rowOf(p.menuRows(), "qualification").value("tappable").toBool());
}

TEST_F(ProfileTest, AReplyForAnAccountThatIsNoLongerCurrentIsDropped)
{
    // The personal profile answers slowly; meanwhile the user switches.
    server->on("GET", "/u/personal/user/infos", envelope(profileJson("陈大文")).after(400ms));
    server->on("GET", "/t/personal/tenant/infos", envelope(tenantUserJson("海滨义工队")));
    server->on("GET", "/u/personal/idCertifications/applications", envelope(pageOf(QJsonArray{})));
    serveVerifications({});
    serveTokens();
    signedIn();
    // startProfile() is not used, because it would wait for the slow reply and the switch would
    // then come too late to overlap with it.
    profile = std::make_unique<ProfileController>(*users, *files, *service, config->ossBaseUrl());
    profile->registryInit();
    // Gives the personal request time to leave. It is answered after 400 ms, so the switch that
    // follows happens while it is still pending.
    spin(50ms);
    awaitTask(service->switchAccount(organisation("3", tenantToken("tenant-3"))));
    ASSERT_TRUE(waitUntil([&] { return !profile->isLoading(); }, 3s));
    spin(500ms); // the slow personal reply has come and gone
    EXPECT_EQ(profile->profileMap().value("nickname").toString(), u"海滨义工队"_s);
    EXPECT_EQ(service->currentLocalAccount()->accountId, u"3"_s);
    EXPECT_EQ(service->currentLocalAccount()->name, u"海滨义工队"_s);
    // The personal account was not renamed by the late reply either.
    for (const Account& a : service->accounts()) {
        if (a.type == u"personal"_s) {
            EXPECT_EQ(a.name, u"阿明"_s);
        }
    }
}

// The local account mirrors the server's avatar as an address (the server
// answers a new avatar with its path), but a reply without one, or with one
// that cannot load, is no reason to drop the one it has. The header, the
// home page's bar and profile editing show the same address.
TEST_F(ProfileTest, TheLocalAvatarFollowsAGivenAddressAndStaysWhenNoneIsGiven)
{
    struct Case
    {
        const char* name;
        QString current;
        QString path;
        QJsonObject reply;
        // What the local account must hold afterwards, both in memory and in storage.
        QString avatar;
        QString shown;
    };
    QJsonObject personalWithout = profileJson(u"陈大文"_s);
    // Removes the key altogether, which is a different reply from the empty string that
    // profileJson() gives.
    personalWithout.remove("avatarUri");
    const auto personalWith = [](const char* avatar) {
        QJsonObject p = profileJson(u"陈大文"_s);
        p.insert("avatarUri", avatar);
        return p;
    };
    QJsonObject tenantWithout = tenantUserJson(u"海滨义工队"_s);
    tenantWithout.remove("tenantAvatarUri");
    QJsonObject tenantWithPath = tenantUserJson(u"海滨义工队"_s);
    // This path has no leading slash while the personal one has. Both must end up with exactly one
    // slash after the base: ".../oss/avatars/t3.png" and ".../oss/avatars/u7.png".
    tenantWithPath.insert("tenantAvatarUri", "avatars/t3.png");
    const QString store = u"http://127.0.0.1:9/oss"_s;
    const Case cases[] = {
        {"personal, no address", "7", "/u/personal/user/infos", personalWithout, "https://img.example/a.png", ""},
        {"personal, an address", "7", "/u/personal/user/infos", personalWith("https://img.example/new.png"),
         "https://img.example/new.png", "https://img.example/new.png"},
        {"personal, a path", "7", "/u/personal/user/infos", personalWith("/avatars/u7.png"),
         store + "/avatars/u7.png", store + "/avatars/u7.png"},
        {"personal, a local file", "7", "/u/personal/user/infos", personalWith("file:///home/u/me.png"),
         "https://img.example/a.png", ""},
        {"organisation, no address", "3", "/t/personal/tenant/infos", tenantWithout,
         "https://img.example/t.png", ""},
        {"organisation, a path", "3", "/t/personal/tenant/infos", tenantWithPath, store + "/avatars/t3.png",
         store + "/avatars/t3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        server->on("GET", c.path, envelope(c.reply));
        server->on("GET", "/u/personal/idCertifications/applications", envelope(pageOf(QJsonArray{})));
        serveVerifications({});
        signedIn(c.current);
        startProfile();
        // "阿明" and "机构3" are the stored names. Once the name has changed, the server's reply has
        // been copied to the local account, so an avatar that is still the old one was kept on
        // purpose and is not just late.
        ASSERT_TRUE(waitUntil([&] { return service->currentLocalAccount()->name != u"阿明"_s &&
                                           service->currentLocalAccount()->name != u"机构3"_s; },
                              2s));
        EXPECT_EQ(service->currentLocalAccount()->avatarUrl, c.avatar);
        // The stored copy is checked too, since that is what the next start would restore.
        for (const Account& a : storedAccounts()) {
            if (a.accountId == c.current) {
                EXPECT_EQ(a.avatarUrl, c.avatar);
            }
        }
        EXPECT_EQ(profile->profileMap().value("avatarUri").toString(), c.shown);
        EXPECT_EQ(profile->profile().avatarUri.value_or(QString()), c.shown) << "what the home bar and editing get";
        profile.reset();
    }
}

// Runs the same avatar change for both account kinds. The kind decides two things that have to
// agree: the upload kind asked for with the credential, and the address that is told about the
// finished upload.
TEST_F(ProfileTest, TheAvatarGoesToTheUploadKindAndAddressOfTheAccountKind)
{
    struct Case
    {
        const char* current;
        const char* operation; ///< the credential's upload kind
        const char* avatarPath;
    };
    for (const Case c : {Case{"7", "USER_AVATAR", "/u/personal/user/avatars"},
                         Case{"3", "TENANT_AVATAR", "/t/personal/tenant/avatars"}}) {
        SCOPED_TRACE(c.current);
        restart();
        server->on("GET", "/u/oss/acs/sts", envelope(credentialJson("/avatars")));
        server->on("GET", "/u/personal/user/infos", envelope(profileJson("陈大文")));
        server->on("GET", "/t/personal/tenant/infos", envelope(tenantUserJson("海滨义工队")));
        server->on("GET", "/u/personal/idCertifications/applications", envelope(pageOf(QJsonArray{})));
        server->on("PUT", QString::fromLatin1(c.avatarPath), envelope());
        serveVerifications({});
        for (const QString& base : {u"/u"_s, u"/t"_s}) {
            serveUser(base);
            serveTenants({{3, "海滨义工队"}}, base);
        }
        serveTokens();
        signedIn(c.current);
        ProfileController& p = startProfile();
        // The wait below ends on the first message, so messages left from loading must be gone
        // before the change starts.
        Feedback::instance().clearHistory();

        // The answer is prepared before changeAvatar() is called, so it is ready when the dialog
        // opens.
        pickWhenAsked(pictureFile("face.png"));
        p.changeAvatar();
        ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
        EXPECT_EQ(snackbars(), QStringList{u"成功|头像更新成功！"_s});
        ASSERT_EQ(requestsTo("PUT", QString::fromLatin1(c.avatarPath)), 1);
        // The file itself goes to the object store; this request carries only its description. Its
        // path must lie under "/avatars", the directory named in the credential.
        const QJsonObject sent = server->requestsTo("PUT", QString::fromLatin1(c.avatarPath)).last().json().toObject();
        EXPECT_EQ(sent.value("originalName").toString(), u"face.png"_s);
        EXPECT_EQ(sent.value("resourceType").toString(), u"IMAGE"_s);
        EXPECT_TRUE(sent.value("path").toString().startsWith(u"/avatars/"_s));
        bool askedForKind = false;
        // The credential may be asked for more than once, so one request naming the right kind is
        // enough. The ending of the path matches both the "/u" and the "/t" address.
        for (const RecordedRequest& r : server->requests())
            askedForKind |= r.path.endsWith(u"/oss/acs/sts"_s) && r.query.contains(c.operation);
        EXPECT_TRUE(askedForKind);
        profile.reset();
    }
}

// One controller goes through three attempts in a row: the first is cancelled, the second is
// refused by the server and the third succeeds. The failed attempts must leave the session and the
// controller usable for the next.
TEST_F(ProfileTest, DeletingTheAccountEndsOnTheEntryPageWithNoLocalAccount)
{
    server->on("GET", "/u/personal/user/infos", envelope(profileJson("陈大文")));
    server->on("GET", "/u/personal/idCertifications/applications", envelope(pageOf(QJsonArray{})));
    server->on("DELETE", "/u/personal/user/delete", businessError(500, "稍后再试"));
    signedIn();
    ProfileController& p = startProfile();
    Feedback::instance().clearHistory();

    // Cancelled: nothing is sent.
    p.confirmDeleteAccount();
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 1s));
    EXPECT_EQ(Feedback::instance().openRequests().front().tone, Feedback::ConfirmTone::Destructive);
    Feedback::instance().answer(Feedback::instance().openRequests().front().id, false);
    // A request that must not be sent gives nothing to wait for, so a short fixed time passes
    // before counting.
    spin(30ms);
    EXPECT_EQ(requestsTo("DELETE", "/u/personal/user/delete"), 0);

    // Refused: the session stays.
    p.confirmDeleteAccount();
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 1s));
    Feedback::instance().answer(Feedback::instance().openRequests().front().id, true);
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 2s));
    EXPECT_TRUE(snackbars().last().startsWith(tr_("delete_account_failed") + "|")) << snackbars().last().toStdString();
    EXPECT_TRUE(service->isAuthenticated());
    EXPECT_FALSE(p.isLoading());

    // Replaces the refusal registered at the start, so the same action now succeeds.
    server->on("DELETE", "/u/personal/user/delete", envelope());
    p.confirmDeleteAccount();
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 1s));
    Feedback::instance().answer(Feedback::instance().openRequests().front().id, true);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 2s));
    EXPECT_EQ(snackbars().last(), tr_("delete_account_success") + "|");
    // The organisation stored beside the personal account has to be gone as well, not just the
    // deleted account.
    EXPECT_TRUE(storedAccounts().isEmpty());
    EXPECT_FALSE(service->isAuthenticated());
}

// --- profile editing ---------------------------------------------------------------

class ProfileEditTest : public ProfileTest
{
protected:
    // Opens the page in the router before the controller exists, so that the top route id belongs
    // to this page. The owner route must be set before registryInit(), because a wrong argument
    // already closes the page from there. The callback looks up `profile` when it is called and
    // gives null while no profile controller exists.
    ProfileEditController& startEdit(const QVariant& argument)
    {
        Router::instance().push("/profile-edit");
        edit = std::make_unique<ProfileEditController>(*users, *files, config->ossBaseUrl(), argument,
                                                       [this] { return profile.get(); });
        edit->setOwnerRoute(Router::instance().topRouteId());
        edit->registryInit();
        return *edit;
    }
    // Wraps the profile in a variant, the form in which a page receives its argument. The id
    // matches the account that signedIn() makes current.
    static QVariant argumentFor(const QString& nickname)
    {
        UserProfile p = UserProfile::empty();
        p.id = 7;
        p.username = u"demo"_s;
        p.nickname = nickname;
        return QVariant::fromValue(p);
    }
    // Clears the history first, so the message waited for belongs to this save. Waiting for
    // isSaving() alone could end before the save has begun, hence the second condition. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void saveAndWait()
    {
        Feedback::instance().clearHistory();
        edit->saveChanges();
        ASSERT_TRUE(waitUntil([&] { return !edit->isSaving() && !snackbars().isEmpty(); }, 5s));
    }
};

// Each case compares the typed name with the one the field showed at the start. Spaces are not
// trimmed and an empty name counts as a change, so both are sent as typed, while an unchanged name
// still reports success and closes the page without a request.
TEST_F(ProfileEditTest, SavesOnlyWhatChangedAndClosesItsOwnPage)
{
    server->on("PATCH", "/u/personal/user/nicknames", envelope());
    serveUser();
    serveTenants({});
    struct Case
    {
        const char* name;
        QString typed;
        bool sendsNickname;
        QString stored = u"阿明"_s;
    };
    // A stored name longer than the field takes is shown cut; only an edit sends it.
    const QString longName = QString(20, u'名') + u"之外五个字"_s;
    const Case cases[] = {
        {"nothing changed", u"阿明"_s, false},
        {"a new name", u"小明"_s, true},
        {"surrounding spaces count", u" 阿明 "_s, true},
        {"an emptied field", u""_s, true},
        {"a long stored name left as shown", QString(20, u'名'), false, longName},
        {"a long stored name edited", QString(19, u'名'), true, longName},
    };
    signedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are counted per case, so those of the case before are dropped.
        server->clearRequests();
        ProfileEditController& e = startEdit(argumentFor(c.stored));
        e.setNickname(c.typed);
        saveAndWait();
        EXPECT_EQ(snackbars(), QStringList{u"成功|个人资料已更新"_s});
        EXPECT_EQ(requestsTo("PATCH", "/u/personal/user/nicknames"), c.sendsNickname ? 1 : 0);
        if (c.sendsNickname) {
            EXPECT_EQ(server->requestsTo("PATCH", "/u/personal/user/nicknames").last().json().toObject().value("nickname"),
                      c.typed);
        }
        EXPECT_EQ(requestsTo("PUT", "/u/personal/user/avatars"), 0);
        EXPECT_EQ(Router::instance().currentRoute(), "/dashboard");
        edit.reset();
    }
}

// A save sends the avatar first and the name second. When the name fails, the avatar is already on
// the server, so the second save has to repeat just the name: one PUT and two PATCH requests in
// the end.
TEST_F(ProfileEditTest, ARetryAfterAFailedNameSendsTheAvatarOnlyOnce)
{
    server->on("PUT", "/u/personal/user/avatars", envelope());
    server->on("PATCH", "/u/personal/user/nicknames", businessError(500, "昵称不可用"));
    serveUser();
    serveTenants({});
    signedIn();
    ProfileEditController& e = startEdit(argumentFor(u"阿明"_s));
    pickWhenAsked(pictureFile("new-face.png"));
    e.changeAvatar();
    // Picking a file only selects it for the page; the upload waits for the save.
    ASSERT_TRUE(waitUntil([&] { return !e.selectedAvatar().isEmpty(); }, 2s));
    EXPECT_EQ(requestsTo("PUT", "/u/personal/user/avatars"), 0); // nothing before the save

    e.setNickname(u"小明"_s);
    saveAndWait();
    EXPECT_TRUE(snackbars().last().startsWith(u"错误|保存失败: "_s)) << snackbars().last().toStdString();
    EXPECT_EQ(requestsTo("PUT", "/u/personal/user/avatars"), 1);
    // The page stays open after a failed save, so the typed name and the chosen picture are not
    // lost.
    EXPECT_EQ(Router::instance().currentRoute(), "/profile-edit");

    server->on("PATCH", "/u/personal/user/nicknames", envelope());
    saveAndWait();
    EXPECT_EQ(snackbars(), QStringList{u"成功|个人资料已更新"_s});
    EXPECT_EQ(requestsTo("PUT", "/u/personal/user/avatars"), 1);
    EXPECT_EQ(requestsTo("PATCH", "/u/personal/user/nicknames"), 2);
}

TEST_F(ProfileEditTest, ANameSavedWhileTheAccountListCannotRefreshStillCountsAsSaved)
{
    server->on("PATCH", "/u/personal/user/nicknames", envelope());
    // The name is accepted, but reading the user afterwards fails. The message then says that the
    // account list will follow later, and the page closes as after a full success.
    server->on("GET", "/u/personal/user/infos", businessError(500, "busy"));
    signedIn();
    ProfileEditController& e = startEdit(argumentFor(u"阿明"_s));
    e.setNickname(u"小明"_s);
    saveAndWait();
    EXPECT_EQ(snackbars(), QStringList{u"成功|个人资料已更新，账户列表稍后更新"_s});
    EXPECT_EQ(Router::instance().currentRoute(), "/dashboard");
}

// Both limits sit at 20 characters. Setting a name of 21 leaves 20 in the field, and a username of
// 21 is shown as its first 20 characters followed by three dots, while one of exactly 20 stays as
// it is.
TEST_F(ProfileEditTest, NicknameAndUsernameLimits)
{
    signedIn();
    ProfileEditController& e = startEdit(argumentFor(u"阿明"_s));
    e.setNickname(QString(20, u'名'));
    e.setNickname(QString(21, u'名'));
    EXPECT_EQ(e.nickname(), QString(20, u'名'));
    EXPECT_EQ(ProfileEditController::shortUsername(QString(20, u'a')), QString(20, u'a'));
    EXPECT_EQ(ProfileEditController::shortUsername(QString(21, u'a')), QString(20, u'a') + "...");
}

TEST_F(ProfileEditTest, TheCurrentAvatarShowsAsAnAddressHoweverTheProfileCame)
{
    signedIn();
    // A path is joined to the storage address, a full web address stays untouched, and a file on
    // the local disk becomes empty because it cannot be shown as the profile's picture.
    const std::pair<const char*, QString> cases[] = {
        {"/avatars/u7.png", u"http://127.0.0.1:9/oss/avatars/u7.png"_s},
        {"https://img.example/u7.png", u"https://img.example/u7.png"_s},
        {"file:///home/u/me.png", QString()},
    };
    for (const auto& [avatar, shown] : cases) {
        SCOPED_TRACE(avatar);
        QVariant argument = argumentFor(u"阿明"_s);
        UserProfile p = argument.value<UserProfile>();
        p.avatarUri = QString::fromUtf8(avatar);
        ProfileEditController& e = startEdit(QVariant::fromValue(p));
        EXPECT_EQ(e.profileMap().value("avatarUri").toString(), shown);
        // startEdit() pushes a page in each round, so the controller is released and its page
        // removed before the next one.
        edit.reset();
        Router::instance().back();
    }
}

TEST_F(ProfileEditTest, AWrongArgumentTellsTheUserAndClosesThePage)
{
    signedIn();
    // The message appears during startEdit(), so the history must be cleared before it.
    Feedback::instance().clearHistory();
    startEdit(QVariant(u"not a profile"_s));
    EXPECT_FALSE(edit->isInitialized());
    // The page closes through the event loop and not within startEdit(), so the route is waited
    // for.
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 1s));
    EXPECT_EQ(snackbars(), QStringList{u"错误|加载编辑数据失败，请重试。"_s});
}

} // namespace
