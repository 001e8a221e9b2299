// The development server's provider search and custom categories, read
// through the app's repositories as the publishing forms read them.
#include "dev_api.h"
#include "dev_content_api.h"
#include "dev_geography_api.h"
#include "dev_object_store.h"
#include "dev_publishing_api.h"

#include "config/app_config.h"
#include "features/publishing/help_controller.h"
#include "features/publishing/post_form_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/http/api_client.h"
#include "platform/media/media_picker.h"
#include "platform/media/video_tools.h"
#include "platform/navigation/router.h"
#include "platform/preferences/preference_store.h"
#include "repositories/auth_repository.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/fake_session.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"
#include "utils/logger.h"

#include "support/async.h"
#include "support/loopback_network_access_manager.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// Checks the publishing side of the development server at two depths. The first fixture calls the
// provider and category repositories directly, as a guest and as a signed-in user. The second
// drives the real form controllers through picking media, uploading and answering dialogs, then
// reads the lists back to see that each publication arrived. Both share process-wide state, the
// published sign-in and, in the second, the router, feedback and media picker, so set-up and
// tear-down reset it and a test must sign in before it acts as a user.
class DevPublishingApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        session.install(server);
        area.install(server);
    }
    void TearDown() override { AuthService::clear(); }

    // Logs in with a sample account and publishes the token found at data.data.token of the reply,
    // which is what later requests are signed in with. The password goes out Base64-encoded. The
    // helper returns void because the fatal assertion macros can only be used in functions that
    // return nothing.
    void signIn()
    {
        const ApiResponse reply = awaitTask(
            auth.login("+85260000001", "MOBILE", QString::fromLatin1(QByteArray("Passw0rd!").toBase64())));
        const QString token = reply.data.toObject().value("data").toObject().value("token").toString();
        ASSERT_FALSE(token.isEmpty());
        AuthService::publish(SessionSnapshot{token, std::nullopt, false});
    }
    QStringList names(const TenantPage& page) const
    {
        QStringList out;
        // A nameless provider becomes a question mark instead of being dropped, so the list keeps
        // one entry per record and two pages can be compared by it.
        for (const Tenant& t : page.records)
            out << t.tenantName.value_or("?");
        return out;
    }

    DevApi session{SampleData::standard(), TokenIssuer()};
    DevPublishingApi area{session};
    RestServer server;
    ApiClient client{AppConfig(server.baseUrl(), server.baseUrl(), QStringLiteral("wss://127.0.0.1:9"),
                               QStringLiteral("https://127.0.0.1:9"), QStringLiteral("https://127.0.0.1:9")),
                     [] {
                         ApiClient::Settings quiet;
                         quiet.logExchanges = false;
                         return quiet;
                     }()};
    AuthRepository auth{client};
    TenantRepository tenants{client};
    CustomContentCategoryRepository categories{client};
};

TEST_F(DevPublishingApiTest, ProvidersBySubtypeAndNameForGuestsAndSignedInUsers)
{
    TenantSearchFilter organisations;
    organisations.subtype = "ORGANIZATION";
    // A guest searches from the home page and sees what a signed-in user sees.
    const TenantPage asGuest = awaitTask(tenants.getAllTenants(std::nullopt, 1, organisations));

    signIn();
    const TenantPage all = awaitTask(tenants.getAllTenants(std::nullopt, 1, organisations));
    EXPECT_EQ(names(asGuest), names(all));
    EXPECT_EQ(all.records.size(), 2);
    for (const Tenant& t : all.records)
        EXPECT_EQ(t.subtype, "ORGANIZATION");
    EXPECT_EQ(all.pageNum, 1);
    EXPECT_EQ(all.totalPages, 1);

    const QString first = all.records.first().tenantName.value_or(QString());
    // Searches by the first two characters of a name the server has just returned, so the check
    // doesn't depend on a particular sample name.
    const TenantPage named = awaitTask(tenants.getAllTenants(first.left(2), 1, organisations));
    EXPECT_TRUE(names(named).contains(first));

    TenantSearchFilter groups;
    groups.subtype = "GROUP";
    // The subtype filter alone doesn't decide this result: the name must match as well, and a name
    // nobody has gives an empty page and not an error.
    const TenantPage none = awaitTask(tenants.getAllTenants(QStringLiteral("没有这个名字"), 1, groups));
    EXPECT_TRUE(none.records.isEmpty());
}

TEST_F(DevPublishingApiTest, EachOrganisationHasItsOwnCategoriesAndAGuestMaySeeThem)
{
    // A guest asks by the organisation's id.
    const QList<CustomContentCategory> centre =
        awaitTask(categories.getCustomContentCategories(SampleData::kCommunityCentreId));
    ASSERT_EQ(centre.size(), 2);
    EXPECT_EQ(centre.first().id, DevPublishingApi::kStoriesCategoryId);
    const QList<CustomContentCategory> group =
        awaitTask(categories.getCustomContentCategories(SampleData::kVolunteerGroupId));
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group.first().id, DevPublishingApi::kBeachCategoryId);
    EXPECT_TRUE(awaitTask(categories.getCustomContentCategories(SampleData::kPlatformId)).isEmpty());
    EXPECT_ANY_THROW(awaitTask(categories.getCustomContentCategories(std::nullopt)))
        << "a guest names the organisation";

    // A personal account that names none has none of its own; a change needs an organisation.
    signIn();
    // The same call that threw for the guest now gives an empty list, so being signed in is what
    // makes the missing id acceptable.
    EXPECT_TRUE(awaitTask(categories.getCustomContentCategories(std::nullopt)).isEmpty());
    EXPECT_ANY_THROW(awaitTask(categories.createCustomContentCategory("邻里互助")));
    // Still two, as before the refused creation, so the failed change left nothing behind on the
    // centre.
    EXPECT_EQ(awaitTask(categories.getCustomContentCategories(SampleData::kCommunityCentreId)).size(), 2);
}

/// Publishing through the forms against the development server: each
/// publication appears in the list that shows it.
class DevPublishingJourneyTest : public ::testing::Test
{
protected:
    // Reports a 20 second, 640 by 360 video whatever path it is given, without opening the file.
    // This lets a test pass arbitrary bytes off as a video.
    struct Probe : VideoProbe
    {
        QCoro::Task<std::optional<VideoFacts>> probe(QString, std::chrono::milliseconds) override
        {
            co_return VideoFacts{std::chrono::seconds(20), QSize(640, 360)};
        }
    };
    // Writes a real JPEG into the directory the caller names and returns its path, so the steps
    // after it have an actual file to work with.
    struct Stills : VideoThumbnailer
    {
        QCoro::Task<std::optional<QString>> thumbnail(QString, QString directory) override
        {
            QImage image(30, 30, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            const QString path = directory + "/still.jpg";
            image.save(path, "JPEG");
            co_return path;
        }
    };

    void SetUp() override
    {
        AuthService::clear();
        // The store has to be listening before the file repository is built below, since the
        // network manager given to that repository takes the store's port.
        ASSERT_TRUE(store.listen(std::nullopt, 0)) << store.errorString().toStdString();
        session.install(server);
        store.install(server, session);
        content.install(server);
        area.install(server);
        FileRepository::Settings settings;
        settings.log = &quietLog;
        files = std::make_unique<FileRepository>(
            *client, config, settings, std::make_shared<LoopbackNetworkAccessManager>(store.port()));
        contents = std::make_unique<ContentRepository>(*client, *files);
        // The router is a singleton, so routes left by an earlier test are dropped before this one
        // registers its own.
        Router::instance().reset();
        std::vector<RouteDefinition> routes(4);
        routes[0].name = "/home";
        routes[1].name = "/form";
        routes[2].name = "/geography-selection";
        routes[3].name = "/tenant-selection";
        Router::instance().setRoutes(routes);
        // The form is pushed on top of the home page, so the form is the top route when a
        // controller asks for its owner route and there is a page beneath it.
        Router::instance().push("/home");
        Router::instance().push("/form");
        Feedback::instance().dismissAll();
        MediaPicker::instance().cancel();
    }
    void TearDown() override
    {
        Feedback::instance().dismissAll();
        Router::instance().reset();
        AuthService::clear();
    }

    // Signs in as the sample person and, when a tenant id is given, goes on to exchange that
    // session for the tenant's token. The personal token must be published first, because the
    // exchange is requested on behalf of the signed-in person. The last snapshot field is true
    // only for the tenant session.
    void signIn(std::optional<qint64> tenantId = std::nullopt)
    {
        // Drops whichever account was active, so a test can change identity midway, as the journey
        // below does from person to centre and back.
        AuthService::clear();
        const ApiResponse reply = awaitTask(
            auth.login("+85260000001", "MOBILE", QString::fromLatin1(QByteArray("Passw0rd!").toBase64())));
        QString token = reply.data.toObject().value("data").toObject().value("token").toString();
        ASSERT_FALSE(token.isEmpty());
        AuthService::publish(SessionSnapshot{token, std::nullopt, false});
        if (tenantId) {
            token = awaitTask(auth.getTokenForAccount(QString::number(*tenantId), "tenant"));
            AuthService::publish(SessionSnapshot{token, std::nullopt, true});
        }
    }
    QString picture(const QString& name)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        const QString path = dir.filePath(name);
        // No format is passed, so Qt chooses it from the file name's suffix; the name therefore
        // has to end in a supported one such as .png.
        image.save(path);
        return path;
    }
    static void answer(const QStringList& paths)
    {
        // The picker request is opened asynchronously, and its id is read below, so the answer has
        // to wait until a request exists.
        ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s));
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, urls);
    }
    /// Publishes a post or case form as filled in and answers the success dialog.
    void publish(PostFormController& form)
    {
        form.publish();
        // Success shows up as an open dialog. If none comes within ten seconds, the failure
        // message carries the latest snackbar text, which is usually the quickest clue to what
        // went wrong.
        ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 10s))
            << (Feedback::instance().snackbarHistory().isEmpty()
                    ? std::string("no dialog")
                    : Feedback::instance().snackbarHistory().last().second.toStdString());
        // False picks the answer that keeps the form open for another post. Waiting for the empty
        // title afterwards matters because the same form is filled in again at once, and a late
        // reset would wipe the new text.
        Feedback::instance().answer(Feedback::instance().openRequests().front().id, false);
        // "再来一篇" empties the form.
        ASSERT_TRUE(waitUntil([&] { return form.title().isEmpty() && !form.isSubmitting(); }));
    }
    std::unique_ptr<PostFormController> openForm(PostFormController::Kind kind, FakeSession& who)
    {
        PostFormServices services{*contents, categories, who, preferences, &probe, &stills};
        auto form = std::make_unique<PostFormController>(kind, services);
        form->registryInit();
        form->markReady();
        // Publishing needs the categories, which load asynchronously. This check is non-fatal
        // because the function returns a value, so the fatal macros can't be used here.
        EXPECT_TRUE(waitUntil([&] { return !form->isLoadingCategories() && !form->categories().isEmpty(); }));
        return form;
    }
    QStringList titles(const Page<FeedItem>& page) const
    {
        QStringList out;
        for (const FeedItem& item : page.items)
            out << item.title;
        return out;
    }

    Logger quietLog{DebugLogFilter{false}, [](LogLevel, const QString&) {}};
    // Stands above the preference store, whose path is taken from this directory; the directory
    // and what tests write into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    DevApi session{SampleData::standard(), TokenIssuer()};
    DevObjectStore store{QStringLiteral("nestvale-dev")};
    DevContentApi content{session, store};
    DevPublishingApi area{session};
    RestServer server;
    AppConfig config{server.baseUrl(), server.baseUrl(), "wss://127.0.0.1:9", "https://127.0.0.1:9",
                     store.publicBase()};
    std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>(config, [] {
        ApiClient::Settings quiet;
        quiet.logExchanges = false;
        return quiet;
    }());
    AuthRepository auth{*client};
    TenantRepository tenants{*client};
    CustomContentCategoryRepository categories{*client};
    // These two are pointers because they can't be built with the other members: the port they
    // depend on is known only after the store starts listening in SetUp.
    std::unique_ptr<FileRepository> files;
    std::unique_ptr<ContentRepository> contents;
    PreferenceStore preferences{dir.filePath("prefs.ini")};
    Probe probe;
    Stills stills;
};

TEST_F(DevPublishingJourneyTest, PostsCasesAndHelpRequestsAppearWhereTheyAreListed)
{
    signIn();
    FakeSession person;
    person.account = SessionAccount{"1790000000000000001", "demo", ""};
    auto post = openForm(PostFormController::Kind::Post, person);
    post->setTitle("图片帖子");
    post->setContent("两张图片");
    post->pickImages();
    answer({picture("a.png"), picture("b.png")});
    // Answering the picker doesn't fill the form at once, so publishing before both pictures have
    // arrived would send an incomplete post.
    ASSERT_TRUE(waitUntil([&] { return post->selectedImages().size() == 2; }));
    publish(*post);
    post->setTitle("视频帖子");
    post->setContent("一段视频");
    QFile video(dir.filePath("walk.mp4"));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write(QByteArray(2048, 'v'));
    video.close();
    post->pickVideo();
    answer({video.fileName()});
    ASSERT_TRUE(waitUntil([&] { return post->hasVideo(); }));
    publish(*post);
    const QStringList feed = titles(awaitTask(contents->getContents(1, 20)));
    // Newest first: the video post was published second, so it leads, with the picture post right
    // behind it.
    EXPECT_EQ(feed.mid(0, 2), (QStringList{"视频帖子", "图片帖子"}));

    const qint64 centre = SampleData::kCommunityCentreId;
    signIn(centre);
    FakeSession organisation;
    organisation.tenant = true;
    organisation.account = SessionAccount{QString::number(centre), "centre", ""};
    auto privateCase = openForm(PostFormController::Kind::Case, organisation);
    privateCase->setTitle("个案一");
    privateCase->setContent("探访记录");
    privateCase->pickImages();
    answer({picture("c.png")});
    ASSERT_TRUE(waitUntil([&] { return !privateCase->selectedImages().isEmpty(); }));
    publish(*privateCase);
    // value(0) gives an empty string when the list is empty, so a missing case fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(titles(awaitTask(contents->getPrivateCases(QString(), 1))).value(0), "个案一");
    EXPECT_FALSE(titles(awaitTask(contents->getContents(1, 20))).contains("个案一"))
        << "a case is never public";

    signIn();
    HelpController help(*contents, tenants, *files);
    // The form route pushed in SetUp is on top at this point, so it becomes the owner of the help
    // form.
    help.setOwnerRoute(Router::instance().topRouteId());
    help.registryInit();
    ASSERT_TRUE(waitUntil([&] { return !help.isLoadingCategories() && !help.helpCategories().isEmpty(); }));
    help.setContent("需要陪诊");
    help.setPhone("5123 4567");
    // Index 0 is valid because the wait above required a non-empty category list.
    help.selectHelpCategory(0);
    // The region and the provider come back from their pages.
    help.selectHelpRegion();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/geography-selection"; }));
    Region region;
    region.code = "AS156-810000-01";
    region.name = "中西區";
    // No page is really shown, so the test plays its part: it leaves the route with the chosen
    // region as the result, wrapped in a QVariant. The provider page further down is answered the
    // same way, with a list.
    Router::instance().back(QVariant::fromValue(region));
    ASSERT_TRUE(waitUntil([&] { return help.selectedRegion().has_value(); }));
    help.selectDesignatedTenants();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/tenant-selection"; }));
    Tenant centreTenant;
    centreTenant.id = centre;
    Router::instance().back(QVariant::fromValue(QList<Tenant>{centreTenant}));
    ASSERT_TRUE(waitUntil([&] { return !help.designatedTenants().isEmpty(); }));
    help.submitHelp();
    // This only shows that the submission has ended, not that it succeeded; the proof is the
    // request's text at the head of the HELP list below.
    ASSERT_TRUE(waitUntil([&] { return !help.isSubmitting(); }, 10s));
    const QList<FeedItem> helps = awaitTask(contents->getContents(1, 20, QString("HELP"))).items;
    ASSERT_FALSE(helps.isEmpty());
    EXPECT_EQ(helps.first().content, "需要陪诊");
    help.registryDispose();
}

} // namespace

namespace {

TEST_F(DevPublishingJourneyTest, TheCentresCasesPageOnAndItsCategoriesChangeOnTheServer)
{
    const qint64 centre = SampleData::kCommunityCentreId;
    signIn(centre);
    // More cases than one page of the list holds, every one reachable.
    QSet<qint64> seen;
    // A page with fewer than 15 cases is the last one. The limit further down stops the loop with
    // a failure if the tenth page is still full, so a server that keeps returning full pages can't
    // hang the test.
    for (int number = 1;; ++number) {
        const Page<FeedItem> page = awaitTask(contents->getPrivateCases(QString(), number));
        for (const FeedItem& item : page.items)
            seen.insert(item.id);
        if (page.items.size() < 15) break;
        ASSERT_LT(number, 10);
    }
    // Ids are collected in a set, so a page served twice adds nothing. More than 20 distinct ids
    // can't fit on one page of 15, which proves that paging moved on.
    EXPECT_GT(seen.size(), 20);

    awaitTask(categories.createCustomContentCategory("邻里互助"));
    QList<CustomContentCategory> list = awaitTask(categories.getCustomContentCategories(centre));
    // The centre starts with two categories, and the new one is expected at the end of the list,
    // where its id is picked up for the rename.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.last().customCategory, "邻里互助");
    awaitTask(categories.updateCustomContentCategory(list.last().id, "街坊互助"));
    awaitTask(categories.deleteCustomContentCategory(DevPublishingApi::kStoriesCategoryId));
    list = awaitTask(categories.getCustomContentCategories(centre));
    ASSERT_EQ(list.size(), 2);
    // With the first of three categories deleted, the second moves to the front, and the renamed
    // one stays last under its new name.
    EXPECT_EQ(list.first().id, DevPublishingApi::kVolunteeringCategoryId);
    EXPECT_EQ(list.last().customCategory, "街坊互助");
    // A category that is gone is refused in the envelope.
    EXPECT_ANY_THROW(awaitTask(categories.deleteCustomContentCategory(DevPublishingApi::kStoriesCategoryId)));
}

} // namespace
