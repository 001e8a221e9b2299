#pragma once

#include "platform/i18n/app_locale.h"
#include "platform/registry/service_registry.h"

#include <QCoroTask>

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

/// Opens and closes one in-memory SQLite database; throws when SQLite is unusable.
void checkSqliteEngine();
/// Creates and initialises one libmpv handle; throws when the media runtime is unusable.
void checkMediaRuntime();

} // namespace nestvale
