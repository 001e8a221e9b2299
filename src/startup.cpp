#include "startup.h"

#include "app_controllers.h"
#include "route_names.h"

#include "config/app_config.h"
#include "config/environment.h"
#include "my_app.h"
#include "platform/geo/ip_geolocation_client.h"
#include "platform/http/api_client.h"
#include "platform/i18n/translations.h"
#include "platform/player/mpv_runtime.h"
#include "platform/player/video_tools_impl.h"
#include "platform/preferences/preference_store.h"
#include "repositories/appointment_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/file_repository.h"
#include "repositories/geography_repository.h"
#include "repositories/session_reader.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/im_service.h"
#include "services/session/session_navigator.h"
#include "services/language_service.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QQuickWindow>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace nestvale {

void checkSqliteEngine()
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw std::runtime_error(("SQLite is not usable: " + message).toStdString());
    }
    sqlite3_close(db);
}

namespace {

std::function<void(const char*)>& stepObserver()
{
    static std::function<void(const char*)> observer;
    return observer;
}

void stepDone(const char* step)
{
    startupStepDone(step);
}

QCoro::Task<std::unique_ptr<AuthService>> buildAuthService(ServiceRegistry& registry)
{
    auto service = std::make_unique<AuthService>(
        *registry.find<AuthRepository>(), *registry.find<TenantRepository>(), *registry.find<AppDatabase>());
    co_await service->init();
    co_return service;
}

/// True at the window's first frame; false when none came within `limit`
/// (a window the platform does not show yet must not hold start-up back).
QCoro::Task<bool> firstFrameOf(QQuickWindow* window, std::chrono::milliseconds limit)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto settle = [promise](bool framed) {
        if (promise->future().isFinished()) return;
        promise->addResult(framed);
        promise->finish();
    };
    // The render thread may emit it: queued, so it lands on this thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [settle] { settle(true); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(limit, QCoreApplication::instance(), [settle] { settle(false); });
    co_return co_await promise->future();
}

} // namespace

void setStartupStepObserver(std::function<void(const char* step)> observer)
{
    stepObserver() = std::move(observer);
}

void startupStepDone(const char* step)
{
    if (stepObserver()) stepObserver()(step);
}

StartupResult startUpForSplash(ServiceRegistry& registry)
{
    // The caller built the application object, and Qt ships the locale data
    // for formatting dates: neither needs a step here.
    registry.putPermanent(std::make_unique<StartupProgress>());

    // The preference store, which keeps the chosen locale.
    registry.putPermanent(std::make_unique<PreferenceStore>());
    stepDone("preference store");

    // The language service needs nothing but the preference store; the root
    // view needs the saved locale before it shows its first page.
    registry.putPermanent(
        std::make_unique<LanguageService>(*registry.find<PreferenceStore>(), Translations::instance()));
    StartupResult result;
    result.savedLocale = registry.find<LanguageService>()->getLocale();
    stepDone("language service and saved locale");
    return result;
}

QCoro::Task<> finishStartUp(ServiceRegistry& registry)
{
    // One in-memory database shows that the SQL engine works.
    checkSqliteEngine();
    stepDone("SQL engine");

    // The media runtime; without it the app does not start. Nothing of it
    // is loaded here: the player loads libmpv when a video first needs it.
    try {
        co_await MediaRuntimeCheck::outcome();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        throw;
    }
    stepDone("media runtime");
    // Probing and thumbnailing the videos a form picks.
    registry.putPermanent<VideoProbe>(std::make_unique<MpvVideoProbe>());
    registry.putPermanent<VideoThumbnailer>(std::make_unique<StillThumbnailer>());

    // The app-wide services, each after the ones it needs. Anything
    // registered already (a test's own instance) stays.
    //
    // The database: its file is opened at the first query, on its own thread.
    registry.putPermanent(std::make_unique<AppDatabase>());
    stepDone("database");
    // The configuration of the build's environment.
    registry.putPermanent(
        std::make_unique<AppConfig>(AppConfig::getConfig(EnvironmentUtil::buildEnvironment())));
    stepDone("configuration");
    // The REST client; it reads the session through RequestSession (which
    // the session service fills in), so it need not wait for the session.
    registry.putPermanent(std::make_unique<ApiClient>(*registry.find<AppConfig>()));
    stepDone("REST client");
    // Places of publishers' IP addresses, from a service outside the system.
    registry.putPermanent(std::make_unique<IpGeolocationClient>(registry.find<AppConfig>()->ipGeolocationBaseUrl()));

    // The repositories over the REST client. Uploads use a client of their
    // own (no token, no exchange log). The organisation repository comes
    // before the session and looks the session up when it needs it. The
    // content repository uploads through the file repository. The
    // appointment repository (built per page) belongs after the custom
    // categories.
    registry.putPermanent(
        std::make_unique<FileRepository>(*registry.find<ApiClient>(), *registry.find<AppConfig>()));
    registry.putPermanent(std::make_unique<AuthRepository>(*registry.find<ApiClient>()));
    registry.putPermanent(std::make_unique<TenantRepository>(
        *registry.find<ApiClient>(), [reg = &registry] { return reg->tryFind<AuthService>(); }));
    registry.putPermanent(
        std::make_unique<ContentRepository>(*registry.find<ApiClient>(), *registry.find<FileRepository>()));
    registry.putPermanent(std::make_unique<CustomContentCategoryRepository>(*registry.find<ApiClient>()));
    registry.putPermanent(std::make_unique<GeographyRepository>(*registry.find<ApiClient>()));
    // Built at its first lookup and disposed with the route that made it;
    // the next lookup builds a new one.
    registry.lazyPut<AppointmentRepository>(
        [&registry] { return std::make_unique<AppointmentRepository>(*registry.find<ApiClient>()); },
        /*recreatable=*/true);
    stepDone("repositories");

    // The session, built asynchronously: it restores the previous session
    // (asking the secret store for the token key on the way). A request made
    // meanwhile already carries the session being restored.
    co_await registry.putAsync<AuthService>([&registry] { return buildAuthService(registry); });
    // The pages follow the session's switches and sign-outs.
    registry.putPermanent(std::make_unique<SessionNavigator>(*registry.find<AuthService>()));
    stepDone("session restore");

    // What needs the restored session: the user repository, the block list,
    // the chat service (which connects the current account at once and
    // looks partners up through the repositories), the sign-in guard, then
    // the dashboard's controller, which follows the current account's kind
    // and the chat's unread total.
    registry.putPermanent(
        std::make_unique<UserRepository>(*registry.find<ApiClient>(), *registry.find<AuthService>()));
    AppControllers::putBlockController(registry);
    if (!registry.isRegistered<IMService>()) registry.putPermanent(IMService::create(registry));
    registry.putPermanent(std::make_unique<AuthGuardService>());
    AppControllers::putContentState(registry);
    AppControllers::putDashboardController(registry);
    stepDone("services that need the session");

    // The restore has asked the secret store already, so this answers at once.
    const bool tokensPersist = co_await registry.find<AppDatabase>()->tokensPersist();
    if (auto* progress = registry.tryFind<StartupProgress>()) progress->finish(tokensPersist);
    stepDone("start-up finished");
}

QCoro::Task<StartupResult> startUp(ServiceRegistry& registry)
{
    StartupResult result = startUpForSplash(registry);
    co_await finishStartUp(registry);
    co_return result;
}

QCoro::Task<> launchApp(ServiceRegistry& registry, std::unique_ptr<MyApp>& app)
{
    const StartupResult result = startUpForSplash(registry);
    app = std::make_unique<MyApp>(Routes::splash(), result.savedLocale);
    app->build();
    // The remaining steps run on this thread and would hold the frame back.
    const bool framed = co_await firstFrameOf(app->window(), std::chrono::seconds(2));
    // The media runtime's check, a process of its own, starts once the first
    // frame is out: started before, it made the frame a sixth slower on two
    // processors. Its step waits for its answer, while the splash page shows
    // for half a second anyway.
    MediaRuntimeCheck::start();
    stepDone(framed ? "first frame" : "no first frame yet");
    co_await finishStartUp(registry);
}

} // namespace nestvale
