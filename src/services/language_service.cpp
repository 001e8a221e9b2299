#include "language_service.h"

#include "platform/i18n/translations.h"
#include "platform/preferences/preference_store.h"

namespace nestvale {

LanguageService::LanguageService(PreferenceStore& store, Translations& translations)
    : _store(store)
    , _translations(translations)
{
}

std::optional<AppLocale> LanguageService::getLocale() const
{
    const QString saved = _store.getString(QString::fromLatin1(kLocaleKey));
    if (saved.isEmpty())
        return std::nullopt;
    // "zh" or "zh_Hant_HK" are not a language and a country: ignored.
    const QStringList parts = saved.split(u'_');
    if (parts.size() != 2)
        return std::nullopt;
    return AppLocale(parts[0], parts[1]);
}

std::optional<AppLocale> LanguageService::currentLocale() const
{
    const AppLocale current = _translations.currentLocale();
    if (current.languageCode.isEmpty())
        return std::nullopt;
    return current;
}

void LanguageService::updateLocale(const AppLocale& locale)
{
    _translations.setCurrentLocale(locale);
    saveLocale(locale);
}

void LanguageService::saveLocale(const AppLocale& locale)
{
    _store.setString(QString::fromLatin1(kLocaleKey), locale.languageCode + u'_' + locale.countryCode);
}

} // namespace nestvale
