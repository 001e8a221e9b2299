#pragma once

#include <QLocale>
#include <QString>

namespace nestvale {

/// A locale as the translation tables see it: a language code and a country
/// code, kept as given. The toolkit's QLocale would replace a pair it has no
/// data for ("en_CN" becomes "en_US"), which would pick the wrong table.
struct AppLocale
{
    QString languageCode;
    QString countryCode;

    AppLocale() = default;
    /// Deprecated codes are replaced by their current ones ("iw" → "he",
    /// "DD" → "DE"); everything else is kept unchanged, also its case.
    AppLocale(const QString& language, const QString& country);
    /// The language and territory of a toolkit locale (the system's, say).
    AppLocale(const QLocale& locale); // NOLINT(google-explicit-constructor)

    /// The toolkit locale closest to this one (for code that formats dates).
    QLocale toQLocale() const { return QLocale(name()); }
    operator QLocale() const { return toQLocale(); } // NOLINT(google-explicit-constructor)

    /// Language and country joined by "_" ("zh_HK"), the form of the table
    /// names and of the saved preference.
    QString name() const;

    bool operator==(const AppLocale& other) const
    {
        return languageCode == other.languageCode && countryCode == other.countryCode;
    }
    bool operator!=(const AppLocale& other) const { return !(*this == other); }
};

} // namespace nestvale
