#include "startup.h"

#include "config/app_config.h"
#include "config/environment.h"
#include "features/blocking/block_controller.h"
#include "platform/i18n/translations.h"
#include "platform/preferences/preference_store.h"
#include "repositories/auth_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/file_repository.h"
#include "repositories/session_reader.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "services/api_client.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/language_service.h"
#include "utils/logger.h"

#include <mpv/client.h>
#include <sqlite3.h>

#include <clocale>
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

void checkMediaRuntime()
{
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    if (!handle) throw std::runtime_error("The media runtime (libmpv) could not be created");
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "ao", "null");
    const int rc = mpv_initialize(handle);
    mpv_terminate_destroy(handle);
    if (rc < 0)
        throw std::runtime_error(std::string("The media runtime (libmpv) could not be initialised: ") +
                                 mpv_error_string(rc));
}

namespace {

std::function<void(const char*)>& stepObserver()
{
    static std::function<void(const char*)> observer;
    return observer;
}

void stepDone(const char* step)
{
    if (stepObserver()) stepObserver()(step);
}

QCoro::Task<std::unique_ptr<AuthService>> buildAuthService(ServiceRegistry& registry)
{
    auto service = std::make_unique<AuthService>(
        *registry.find<AuthRepository>(), *registry.find<TenantRepository>(), *registry.find<AppDatabase>());
    co_await service->init();
    co_return service;
}

} // namespace

void setStartupStepObserver(std::function<void(const char* step)> observer)
{
    stepObserver() = std::move(observer);
}

QCoro::Task<StartupResult> startUp(ServiceRegistry& registry)
{
    // 1. The toolkit exists already (the caller built the application object).
    // 2. Locale data for date formatting ships with Qt: nothing to load.
    // 3. The preference store.
    registry.putPermanent(std::make_unique<PreferenceStore>());
    stepDone("preference store");

    // 4. The SQL engine: one in-memory database as a check.
    checkSqliteEngine();
    stepDone("SQL engine");

    // 5. The media runtime.
    try {
        checkMediaRuntime();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        throw;
    }
    stepDone("media runtime");

    // 6. and 7. The app-wide services, in this order (each needs the ones
    // above it):
    //   7.1 AppDatabase (opened on first use, on its own thread)
    registry.putPermanent(std::make_unique<AppDatabase>());
    stepDone("database");
    //   7.2 AppConfig of the build's environment
    registry.putPermanent(
        std::make_unique<AppConfig>(AppConfig::getConfig(EnvironmentUtil::buildEnvironment())));
    stepDone("configuration");
    //   7.3 ApiClient (reads the session through AuthService's statics)
    registry.putPermanent(std::make_unique<ApiClient>(*registry.find<AppConfig>()));
    stepDone("REST client");
    //   7.4 FileRepository (its own upload client: no token, no exchange log)
    registry.putPermanent(
        std::make_unique<FileRepository>(*registry.find<ApiClient>(), *registry.find<AppConfig>()));
    //   7.5 AuthRepository
    registry.putPermanent(std::make_unique<AuthRepository>(*registry.find<ApiClient>()));
    //   7.6 TenantRepository (built before the session, so it looks the session up when it needs it)
    registry.putPermanent(std::make_unique<TenantRepository>(
        *registry.find<ApiClient>(), [reg = &registry] { return reg->tryFind<AuthService>(); }));
    //   7.7 ContentRepository
    //   7.8 CustomContentCategoryRepository
    registry.putPermanent(std::make_unique<CustomContentCategoryRepository>(*registry.find<ApiClient>()));
    stepDone("repositories");
    //   7.9 AppointmentRepository (lazy, re-creatable)
    //   7.10 AuthService (built asynchronously: restores the previous session;
    //        the REST client reads it from its construction on)
    co_await registry.putAsync<AuthService>([&registry] { return buildAuthService(registry); });
    stepDone("session restore");
    //   7.11 UserRepository (reads the session through the AuthService)
    registry.putPermanent(
        std::make_unique<UserRepository>(*registry.find<ApiClient>(), *registry.find<AuthService>()));
    //   7.12 BlockController
    registry.putPermanent(std::make_unique<BlockController>(*registry.find<UserRepository>()));
    //   7.13 IMService
    //   7.14 AuthGuardService
    registry.putPermanent(std::make_unique<AuthGuardService>());
    stepDone("session-dependent services");
    //   7.15 DashboardController
    //   7.16 LanguageService
    registry.putPermanent(
        std::make_unique<LanguageService>(*registry.find<PreferenceStore>(), Translations::instance()));
    stepDone("language service");

    // 8. The saved locale.
    StartupResult result;
    result.savedLocale = registry.find<LanguageService>()->getLocale();
    co_return result;
}

} // namespace nestvale
