#pragma once

#include "platform/i18n/app_locale.h"
#include "platform/registry/service_registry.h"
#include "services/startup_progress.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace nestvale {

class MyApp;

/// What start-up hands to the root view.
struct StartupResult
{
    /// The saved locale, when one was saved.
    std::optional<AppLocale> savedLocale;
};

/// The steps the splash page needs, run before its first frame: the
/// preference store, the language service and the saved locale. Registers a
/// StartupProgress. Throws when a step fails.
StartupResult startUpForSplash(ServiceRegistry& registry);

/// The remaining steps, in their fixed order (see startup.cpp): the engine
/// checks, the database, the configuration, the REST client, the
/// repositories, the session restore and the services that need the
/// session. Marks the StartupProgress finished at the end. Throws when a
/// step fails (the media runtime missing, the session restore failing); the
/// app then does not start.
QCoro::Task<> finishStartUp(ServiceRegistry& registry);

/// Both parts, one after the other, for a caller that opens a page other
/// than the splash (that page may need any service).
QCoro::Task<StartupResult> startUp(ServiceRegistry& registry);

/// The app's start: the steps the splash needs, the root view on "/splash",
/// and once its first frame is out, the remaining steps. `app` receives the
/// root view and must outlive the task. Throws as finishStartUp().
QCoro::Task<> launchApp(ServiceRegistry& registry, std::unique_ptr<MyApp>& app);

/// Called with each start-up step's name as the step ends; the start-up
/// benchmark prints where the time goes from it. None by default.
void setStartupStepObserver(std::function<void(const char* step)> observer);
/// Tells the observer that a step ended (the root view reports its own steps).
void startupStepDone(const char* step);

/// Opens and closes one in-memory SQLite database; throws when SQLite is unusable.
void checkSqliteEngine();

} // namespace nestvale
