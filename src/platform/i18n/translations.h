#pragma once

#include "platform/i18n/app_locale.h"

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCoreApplication;
class QJSEngine;
class QQmlEngine;
class QTranslator;

namespace nestvale {

/// One table: key → text.
using TranslationTable = QHash<QString, QString>;
/// Table name ("zh_HK") → table, in order. Where two tables share a language,
/// the later one answers for that language.
using TranslationSet = std::vector<std::pair<QString, TranslationTable>>;
/// Parameter name → value, in the caller's order.
using TranslationParams = QList<QPair<QString, QString>>;

/// The key-based translation lookup with its fallback chain, the current and
/// the fallback locale, and the bridge that lets QML's qsTr("key") answer
/// from the tables.
///
/// QML pages write `qsTr("key")`; with parameters
/// `I18n.fill(qsTr("key"), {count: 3})`. A locale change makes every such
/// binding look its text up again, without rebuilding the pages.
class Translations : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(I18n)
    QML_SINGLETON
    /// The current locale's name ("zh_HK").
    Q_PROPERTY(QString locale READ localeName NOTIFY localeChanged)
    /// The current locale's language code ("zh"), for texts that follow the language.
    Q_PROPERTY(QString language READ languageCode NOTIFY localeChanged)

public:
    /// The app's lookup (owned by C++; QML reaches it as the singleton I18n).
    static Translations& instance();
    static Translations* create(QQmlEngine*, QJSEngine*);

    /// A lookup of its own (tests). No default argument: QML would build its
    /// own singleton from a default constructor instead of using instance().
    explicit Translations(QObject* parent);
    ~Translations() override;

    /// Takes the tables, the locale to start in and the fallback locale.
    /// The app does this once, when its root view is built.
    void install(TranslationSet tables, const AppLocale& locale, const AppLocale& fallback);

    AppLocale currentLocale() const { return _current; }
    AppLocale fallbackLocale() const { return _fallback; }
    QString localeName() const { return _current.name(); }
    QString languageCode() const { return _current.languageCode; }

    /// Makes `locale` current: lookups answer from it at once, and shown
    /// texts are looked up again on the next turn of the event loop.
    void setCurrentLocale(const AppLocale& locale);

    /// The text of `key`: the current locale's table, then the table of its
    /// language, then the fallback's table, then the fallback language's
    /// table; the key itself when no table holds it.
    QString lookup(const QString& key) const;
    /// Like lookup(), but empty when no table holds the key.
    std::optional<QString> find(const QString& key) const;
    /// lookup() with every "@name" replaced by its value, parameters taken in
    /// the caller's order. A key found nowhere is answered unchanged.
    QString lookupWithParams(const QString& key, const TranslationParams& params) const;

    /// Replaces each "@name" of `text`, in the order given. A bare "@" stays.
    static QString fillParams(QString text, const TranslationParams& params);
    /// For QML: `I18n.fill(qsTr("limit_people"), {count: 20})`; the object's
    /// properties are taken in their order.
    Q_INVOKABLE QString fill(const QString& text, const QJSValue& params) const;

    /// The operating system reported a change of its locale: on the next turn
    /// of the event loop the device's locale becomes current. It is not saved.
    void handleSystemLocaleChange(const AppLocale& deviceLocale);

    /// Installs the bridge for qsTr, the toolkit's own translations for the
    /// current language and the watcher for the system's locale changes on
    /// the application. Doing it again changes nothing.
    void attach(QCoreApplication& app);
    void detach();

signals:
    void localeChanged();
    /// Every bound text should be looked up again (the root view connects
    /// this to its engine's retranslate()).
    void retranslateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TranslationTable* table(const QString& name) const;
    void scheduleRetranslate();
    /// Points the toolkit's own texts (file dialog, standard buttons) at the
    /// current language.
    void loadToolkitTexts();

    TranslationSet _tables;
    QHash<QString, qsizetype> _byName;     // table name → index
    QHash<QString, qsizetype> _byLanguage; // language code → index (later tables win)
    AppLocale _current;
    AppLocale _fallback;
    bool _retranslatePending = false;
    std::unique_ptr<QTranslator> _translator;
    std::unique_ptr<QTranslator> _toolkitTranslator;
    QCoreApplication* _app = nullptr;
};

/// The text of `key` in the app's current locale.
QString tr_(const QString& key);
/// The text of `key` with its "@name" placeholders replaced, in this order.
QString trParams(const QString& key, const TranslationParams& params);

} // namespace nestvale
