#pragma once

#include "platform/i18n/app_locale.h"
#include "platform/i18n/translations.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace nestvale {

/// A translation table that cannot be used (not a JSON object of texts, a
/// key given twice, the resource missing).
class TranslationTableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The app's translation tables, compiled into the resources as
/// config/translations/<name>.json.
class AppTranslations
{
public:
    /// The table names in set order: "zh" stands for "zh_HK", the later one.
    static QStringList tableNames();
    /// Builds the translation set from the resources, afresh on each call.
    /// Throws TranslationTableError when a table is unusable.
    static TranslationSet keys();
    /// Parses one table: a JSON object whose values are all texts and whose
    /// keys each occur once. Throws TranslationTableError naming the table.
    static TranslationTable parseTable(const QByteArray& json, const QString& name);

    /// The locale when none is saved, and the fallback locale.
    static AppLocale defaultLocale() { return {QStringLiteral("zh"), QStringLiteral("HK")}; }
    static AppLocale fallbackLocale() { return {QStringLiteral("en"), QStringLiteral("US")}; }
};

} // namespace nestvale
