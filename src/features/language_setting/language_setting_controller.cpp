/*
 * Offers a fixed set of locales and switches between them. _current mirrors the service's locale:
 * it is read at construction and again in onInit(), and changeLocale() updates it after handing
 * the new locale to the service. The page receives locale names in the option list and sends one
 * of them back, so the names link both directions.
 */
#include "language_setting_controller.h"

#include "services/language_service.h"

#include <algorithm>

namespace nestvale {

LanguageSettingController::LanguageSettingController(LanguageService& languages, QObject* parent)
    : Controller(parent), _languages(languages)
{
    readCurrent();
}

const std::vector<std::pair<QString, AppLocale>>& LanguageSettingController::languageOptions()
{
    // Built on the first call and kept until the program ends, so the returned reference and
    // iterators into it stay valid.
    static const std::vector<std::pair<QString, AppLocale>> options{
        {QStringLiteral("简体中文（普通话）"), AppLocale(QStringLiteral("zh"), QStringLiteral("CN"))},
        {QStringLiteral("繁體中文（粤语）"), AppLocale(QStringLiteral("zh"), QStringLiteral("HK"))},
        {QStringLiteral("English"), AppLocale(QStringLiteral("en"), QStringLiteral("US"))},
    };
    return options;
}

QVariantList LanguageSettingController::languageOptionList() const
{
    QVariantList list;
    for (const auto& [label, locale] : languageOptions())
        list.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("locale"), locale.name()}});
    return list;
}

void LanguageSettingController::onInit()
{
    readCurrent();
}

// When the service has no locale, zh_CN counts as selected. The signal is emitted only if the
// value differs from the one held.
void LanguageSettingController::readCurrent()
{
    const AppLocale current =
        _languages.currentLocale().value_or(AppLocale(QStringLiteral("zh"), QStringLiteral("CN")));
    if (current == _current) return;
    _current = current;
    emit currentLocaleChanged();
}

void LanguageSettingController::changeLocale(const QString& locale)
{
    const auto& options = languageOptions();
    // The whole name has to match: "en_US" finds English, while "en" finds nothing and is ignored.
    const auto chosen = std::find_if(options.cbegin(), options.cend(),
                                     [&](const auto& option) { return option.second.name() == locale; });
    if (chosen == options.cend() || chosen->second == _current) return;
    _languages.updateLocale(chosen->second);
    _current = chosen->second;
    emit currentLocaleChanged();
}

} // namespace nestvale
