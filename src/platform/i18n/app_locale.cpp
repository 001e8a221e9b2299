/*
 * Builds a locale from a language and a country code, mapping outdated codes through two fixed
 * tables. The QLocale constructor delegates to the one taking codes, so both apply the same
 * mapping, and a locale built from "iw" equals one built from "he".
 */
#include "app_locale.h"

#include <QHash>

namespace nestvale {

namespace {

// Deprecated subtags and their replacements, as locale values report them.
QString currentLanguage(const QString& code)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    // The second argument is the default, so an unlisted code comes back unchanged. The match is
    // case-sensitive: "IW" stays "IW".
    return replaced.value(code, code);
}

QString currentCountry(const QString& code)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return replaced.value(code, code);
}

} // namespace

AppLocale::AppLocale(const QString& language, const QString& country)
    : languageCode(currentLanguage(language))
    , countryCode(currentCountry(country))
{
}

// AnyTerritory means that no country is set; the country code is then left empty, and name() gives
// the language alone, without a trailing "_".
AppLocale::AppLocale(const QLocale& locale)
    : AppLocale(QLocale::languageToCode(locale.language()),
                locale.territory() == QLocale::AnyTerritory ? QString()
                                                            : QLocale::territoryToCode(locale.territory()))
{
}

QString AppLocale::name() const
{
    return countryCode.isEmpty() ? languageCode : languageCode + u'_' + countryCode;
}

} // namespace nestvale
