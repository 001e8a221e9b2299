// Start-up as the app runs it: the splash page first, the remaining steps
// behind it, and what a run without a secret store tells the user.
#include "features/dashboard/dashboard_controller.h"
#include "features/splash/splash_controller.h"
#include "my_app.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "platform/secrets/secret_store.h"
#include "repositories/appointment_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/im_service.h"
#include "startup.h"
#include "support/async.h"
#include "support/secret_stores.h"

#include <QCoroTimer>
#include <QDirIterator>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

/// A secret store that keeps every caller waiting until the test lets it
/// answer; then it answers as a store that is not there.
class HeldSecretStore : public SecretStore
{
public:
    // Goes up before the wait begins, so a count above zero tells a test that start-up has reached
    // the store and is now held there.
    int reads = 0;
    bool released = false;

    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        ++reads;
        // Polls through the event loop instead of blocking the thread, so the window can go on
        // painting while the read is outstanding. Setting the flag takes effect at the next
        // wake-up, about 5 ms later.
        while (!released)
            co_await QCoro::sleepFor(5ms);
        throw SecretStoreError(QStringLiteral("no secret service"));
    }
    QCoro::Task<> write(QString, QByteArray) override
    {
        throw SecretStoreError(QStringLiteral("no secret service"));
        // Not reached, but its presence makes the function a coroutine: the exception is then kept
        // in the task and rises where the task is awaited, not at the call itself.
        co_return;
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

QString noticeText()
{
    // Translated at each call, so the result follows the locale and tables loaded at that moment.
    // Call it after start-up has loaded them.
    return tr_(QString::fromLatin1(MyApp::kSignInNotKeptKey));
}

/// Every file under `dir` that holds `needle`.
QStringList filesHolding(const QString& dir, const QByteArray& needle)
{
    QStringList found;
    // Hidden files and subdirectories count too, so side files that SQLite may keep next to the
    // database are searched along with it. The search is over raw bytes, whatever the file format.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) found << file.fileName();
    }
    return found;
}

// Router, Feedback and ServiceRegistry are shared by the whole process, so each test starts from
// cleared feedback and leaves an empty registry behind. A test calls useDatabase() first, then
// either launchApp() for a run with a window or startUp() for the steps alone.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Router::instance().setAnimationsEnabled(false);
        Feedback::instance().dismissAll();
        Feedback::instance().clearHistory();
        // The observer holds a pointer to this fixture, so it must be taken off again before the
        // fixture is destroyed; TearDown does that first.
        setStartupStepObserver([this](const char* step) { steps << QString::fromLatin1(step); });
    }
    void TearDown() override
    {
        setStartupStepObserver({});
        Feedback::instance().hideSnackbar();
        // The app goes while the services still exist, and the registry, which owns the database,
        // is emptied before the members are destroyed. The database is thus gone by the time
        // QTemporaryDir removes its directory.
        app.reset();
        ServiceRegistry::instance().clear();
    }

    /// Start-up keeps what is registered already: this database stands for the app's.
    AppDatabase* useDatabase(std::shared_ptr<SecretStore> store)
    {
        AppDatabase::Options options;
        options.filePath = dir.filePath(QStringLiteral("nestvale_db.sqlite"));
        options.secretStore = std::move(store);
        // The registry owns the database; the returned pointer is good until the registry is
        // cleared.
        return ServiceRegistry::instance().putPermanent(std::make_unique<AppDatabase>(options));
    }

    QTemporaryDir dir;
    QStringList steps;
    std::unique_ptr<MyApp> app;
};

TEST_F(StartupTest, SplashIsShownBeforeTheSecretStoreAnswersAndWaitsForTheRestore)
{
    // The test keeps its own share of the store, so it can watch the counter and release the read
    // later on.
    auto store = std::make_shared<HeldSecretStore>();
    useDatabase(store);
    ServiceRegistry& registry = ServiceRegistry::instance();

    // The task is kept, not awaited, because start-up cannot finish until the store is released
    // below. The app pointer is filled in on the way, well before the task ends.
    auto launched = launchApp(registry, app);
    ASSERT_TRUE(waitUntil([&] { return store->reads > 0; })) << steps.join(", ").toStdString();

    // The restore is waiting for the store, and the splash page has had its
    // first frame already; nothing that needs the session exists yet.
    EXPECT_EQ(steps.mid(0, 7),
              (QStringList{"preference store", "language service and saved locale", "QML engine",
                           "translation tables", "root window", "first page", "first frame"}));
    // A step is missing from the list while its work is still going on, so the held restore must
    // not show up yet.
    EXPECT_FALSE(steps.contains("session restore"));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_EQ(Router::instance().currentRoute(), "/splash");
    EXPECT_FALSE(registry.isRegistered<AuthService>());

    // Well past the splash page's half second, it still waits for start-up.
    spin(std::chrono::milliseconds(SplashController::kDelayMs) + 400ms);
    EXPECT_EQ(Router::instance().currentRoute(), "/splash");
    // The store has not failed yet, so there is nothing to tell the user.
    EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());

    // The pending read now throws, yet awaiting the start-up must not: a missing store is
    // something it carries on from.
    store->released = true;
    awaitTask(std::move(launched));
    EXPECT_TRUE(registry.isRegistered<AuthService>());
    // Compares everything after the first frame, so an added, lost or reordered step fails here.
    // The restore has to come before the services that need its session.
    EXPECT_EQ(steps.mid(steps.indexOf("first frame") + 1),
              (QStringList{"SQL engine", "media runtime", "database", "configuration", "REST client",
                           "repositories", "session restore", "services that need the session",
                           "start-up finished"}));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));

    // Told once, in words (not the key), and only once.
    spin(300ms);
    EXPECT_NE(noticeText(), QString::fromLatin1(MyApp::kSignInNotKeptKey));
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (QList<QPair<QString, QString>>{{QString(), noticeText()}}));
    // The history is only a record of what was asked for; this looks at the item the user would
    // see in the window.
    auto* snackbar = app->window()->findChild<QQuickItem*>("snackbar");
    ASSERT_NE(snackbar, nullptr);
    EXPECT_TRUE(waitUntil([&] { return snackbar->isVisible(); }, 2s));
}

TEST_F(StartupTest, WindowClosedWhileTheRestoreWaitsEndsStartUpQuietly)
{
    // This local share also keeps the store alive after the registry drops the database. The
    // suspended read still uses the store's members when it wakes.
    auto store = std::make_shared<HeldSecretStore>();
    useDatabase(store);
    auto launched = launchApp(ServiceRegistry::instance(), app);
    ASSERT_TRUE(waitUntil([&] { return store->reads > 0; }));

    // The app goes away (as when its window is closed) before the store answers.
    app.reset();
    ServiceRegistry::instance().clear();
    spin(50ms);
    store->released = true;
    // The abandoned start-up must end with an exception instead of completing; which type it is
    // does not matter here.
    EXPECT_ANY_THROW(awaitTask(std::move(launched)));
    spin(50ms);
    // A start-up that went on after the clear would register its services into the emptied
    // registry, where the next launch would find them.
    EXPECT_FALSE(ServiceRegistry::instance().isRegistered<AuthService>()) << "nothing left for the next run";
}

TEST_F(StartupTest, RunWithoutASecretStoreKeepsNoTokenInTheClear)
{
    AppDatabase* db = useDatabase(std::make_shared<UnavailableSecretStore>());
    awaitTask(startUp(ServiceRegistry::instance()));

    // A distinctive text, so that a match in the files can come only from this account.
    const QString token = QStringLiteral("plain-token-of-this-run");
    awaitTask(
        db->upsertAccount(Account{"7", "Alice", "a", token, "personal", "s", std::nullopt, std::nullopt}));
    // value(0) gives a default account when the list is empty, so a lost row shows as a failed
    // comparison and not as a crash.
    EXPECT_EQ(awaitTask(db->getAllAccounts()).value(0).token, token) << "usable for this run";
    EXPECT_EQ(filesHolding(dir.path(), token.toUtf8()), QStringList());
}

TEST_F(StartupTest, TheAppointmentRepositoryComesAndGoesWithThePagesThatUseIt)
{
    useDatabase(std::make_shared<MemorySecretStore>());
    ServiceRegistry& registry = ServiceRegistry::instance();
    awaitTask(startUp(registry));
    ASSERT_TRUE(registry.isRegistered<AppointmentRepository>());
    // Registered means that the registry knows how to build it; an instance exists only once
    // somebody has looked it up.
    EXPECT_FALSE(registry.hasInstance<AppointmentRepository>()) << "built at its first lookup";

    constexpr int kPage = 9001;
    // The top route has to be set before the lookup: the instance built then belongs to that route
    // and goes when the route is removed.
    registry.setTopRoute(kPage);
    ASSERT_NE(registry.find<AppointmentRepository>(), nullptr);
    EXPECT_TRUE(registry.hasInstance<AppointmentRepository>());
    registry.routeRemoved(kPage);
    EXPECT_FALSE(registry.hasInstance<AppointmentRepository>());
    registry.setTopRoute(kPage + 1);
    EXPECT_NE(registry.find<AppointmentRepository>(), nullptr) << "built again";
    registry.routeRemoved(kPage + 1);
}

TEST_F(StartupTest, NoticeOnlyWhenTheSecretStoreCannotKeepTheKey)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<SecretStore> store;
        int notices;
    };
    const Case cases[] = {
        {"a store that keeps the key", std::make_shared<MemorySecretStore>(), 0},
        {"no store", std::make_shared<UnavailableSecretStore>(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The history outlives a round, so without this the second case would also count what the
        // first one left.
        Feedback::instance().clearHistory();
        useDatabase(c.store);
        // Start-up first, then the page (as the screenshot tool does): the
        // notice waits for the root view.
        awaitTask(startUp(ServiceRegistry::instance()));
        EXPECT_TRUE(Feedback::instance().snackbarHistory().isEmpty());
        app = std::make_unique<MyApp>(QStringLiteral("/dashboard"), std::nullopt);
        app->build();
        spin(100ms);
        // Counts exact matches of an empty title with the notice text, so other messages would not
        // disturb the result.
        EXPECT_EQ(Feedback::instance().snackbarHistory().count({QString(), noticeText()}), c.notices);
        app.reset();
        // Start-up keeps what is registered, so the registry must be emptied before the next round
        // can put in a database with its own store.
        ServiceRegistry::instance().clear();
    }
}

} // namespace

namespace {

TEST_F(StartupTest, TheChatFollowsTheSessionAndLightsTheDashboardsDot)
{
    useDatabase(std::make_shared<MemorySecretStore>());
    ServiceRegistry& registry = ServiceRegistry::instance();
    awaitTask(startUp(registry));
    // A guest: no connection, nothing unread.
    IMService* chat = registry.find<IMService>();
    EXPECT_EQ(chat->chatService(), nullptr);
    EXPECT_EQ(chat->totalUnreadCount(), 0);
    // Looked up before the signals are sent, since a controller built later would miss them.
    auto* dashboard = registry.find<DashboardController>();
    EXPECT_FALSE(dashboard->hasUnread());
    // Sent by hand in place of a real chat connection. The dot follows the number the signal
    // carries: 3 lights it, 0 puts it out.
    emit chat->totalUnreadCountChanged(3);
    EXPECT_TRUE(dashboard->hasUnread());
    emit chat->totalUnreadCountChanged(0);
    EXPECT_FALSE(dashboard->hasUnread());
}

} // namespace
