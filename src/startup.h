#pragma once

#include "platform/i18n/app_locale.h"
#include "platform/registry/service_registry.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace nestvale {

/// What start-up hands to the root view.
struct StartupResult
{
    /// The saved locale, when one was saved.
    std::optional<AppLocale> savedLocale;
};

/// Start-up after the toolkit exists: prepares the platform services and
/// registers the app-wide services in their fixed order (see startup.cpp).
/// Throws when a step fails (the media runtime missing, the session restore
/// failing); the app then does not start.
QCoro::Task<StartupResult> startUp(ServiceRegistry& registry);

/// Called with each start-up step's name as the step ends; the start-up
/// benchmark prints where the time goes from it. None by default.
void setStartupStepObserver(std::function<void(const char* step)> observer);

/// Opens and closes one in-memory SQLite database; throws when SQLite is unusable.
void checkSqliteEngine();
/// Creates and initialises one libmpv handle; throws when the media runtime is unusable.
void checkMediaRuntime();

} // namespace nestvale
