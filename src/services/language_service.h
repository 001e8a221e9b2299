#pragma once

#include "platform/i18n/app_locale.h"

#include <optional>

namespace nestvale {

class PreferenceStore;
class Translations;

/// Keeps the chosen locale: makes it the app's current locale and saves it in
/// the preference store under "locale" ("zh_HK"), for the next start.
class LanguageService
{
public:
    static constexpr const char* kLocaleKey = "locale";

    LanguageService(PreferenceStore& store, Translations& translations);

    /// The saved locale; none when nothing usable is saved (absent, empty,
    /// or not exactly language and country).
    std::optional<AppLocale> getLocale() const;
    /// The app's locale now; none before the tables are installed.
    std::optional<AppLocale> currentLocale() const;
    /// Makes the locale current at once (shown texts follow on the next turn
    /// of the event loop) and saves it.
    void updateLocale(const AppLocale& locale);
    /// Stores the locale under "locale"; returns when the write is done.
    void saveLocale(const AppLocale& locale);

private:
    PreferenceStore& _store;
    Translations& _translations;
};

} // namespace nestvale
