#pragma once

#include "platform/i18n/app_locale.h"
#include "platform/i18n/translations.h"

namespace nestvale::test {

/// Makes a locale current for the rest of a scope (a test) and the one
/// before it current again at its end.
class ScopedLocale
{
public:
    explicit ScopedLocale(const AppLocale& locale) : _before(Translations::instance().currentLocale())
    {
        Translations::instance().setCurrentLocale(locale);
    }
    ~ScopedLocale() { Translations::instance().setCurrentLocale(_before); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    AppLocale _before;
};

} // namespace nestvale::test
