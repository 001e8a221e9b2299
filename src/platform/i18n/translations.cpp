#include "translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QJSValueIterator>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>

namespace nestvale {

namespace {

// Answers QML's qsTr() and QCoreApplication::translate() from the tables.
// The context is ignored: a key means the same on every page. A text that no
// table holds gets no answer, so the caller shows the key (and Qt's own
// texts stay untouched).
class TableTranslator : public QTranslator
{
public:
    explicit TableTranslator(const Translations& owner)
        : _owner(owner)
    {
    }

    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // The tables and the locale belong to the UI thread.
        if (!sourceText || QThread::currentThread() != _owner.thread())
            return {};
        return _owner.find(QString::fromUtf8(sourceText)).value_or(QString());
    }

    bool isEmpty() const override { return false; }

private:
    const Translations& _owner;
};

QString languageOf(const QString& name)
{
    const qsizetype cut = name.indexOf(u'_');
    return cut < 0 ? name : name.left(cut);
}

// The toolkit ships one catalogue per script of Chinese: traditional as
// zh_TW, simplified as zh_CN. Other languages are found by QLocale's own
// fallbacks (en_US → en).
QLocale toolkitCatalogueLocale(const AppLocale& locale)
{
    if (locale.languageCode.compare(u"zh", Qt::CaseInsensitive) == 0) {
        static const QStringList traditional{QStringLiteral("HK"), QStringLiteral("TW"), QStringLiteral("MO")};
        return QLocale(traditional.contains(locale.countryCode.toUpper()) ? QStringLiteral("zh_TW") : QStringLiteral("zh_CN"));
    }
    return locale.toQLocale();
}

} // namespace

Translations& Translations::instance()
{
    static Translations* translations = new Translations(nullptr);
    return *translations;
}

Translations* Translations::create(QQmlEngine*, QJSEngine*)
{
    Translations* t = &instance();
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

Translations::Translations(QObject* parent)
    : QObject(parent)
{
}

Translations::~Translations()
{
    detach();
}

void Translations::install(TranslationSet tables, const AppLocale& locale, const AppLocale& fallback)
{
    _tables = std::move(tables);
    _byName.clear();
    _byLanguage.clear();
    for (qsizetype i = 0; i < qsizetype(_tables.size()); ++i) {
        _byName.insert(_tables[i].first, i);
        _byLanguage.insert(languageOf(_tables[i].first), i);
    }
    _fallback = fallback;
    const bool changed = _current != locale;
    _current = locale;
    loadToolkitTexts();
    if (changed)
        emit localeChanged();
    scheduleRetranslate();
}

void Translations::setCurrentLocale(const AppLocale& locale)
{
    if (_current != locale) {
        _current = locale;
        loadToolkitTexts();
        emit localeChanged();
    }
    // Looked up again even when unchanged: the caller asked for a rebuild.
    scheduleRetranslate();
}

const TranslationTable* Translations::table(const QString& name) const
{
    const auto it = _byName.constFind(name);
    return it == _byName.constEnd() ? nullptr : &_tables[*it].second;
}

std::optional<QString> Translations::find(const QString& key) const
{
    auto from = [&key](const TranslationTable* t) -> std::optional<QString> {
        if (t) {
            const auto it = t->constFind(key);
            if (it != t->constEnd())
                return *it;
        }
        return std::nullopt;
    };
    // 1. The table of the current locale.
    if (auto text = from(table(_current.languageCode + u'_' + _current.countryCode)))
        return text;
    // 2. The table that stands for the current language.
    const auto lang = _byLanguage.constFind(languageOf(_current.languageCode));
    if (lang != _byLanguage.constEnd()) {
        if (auto text = from(&_tables[*lang].second))
            return text;
    }
    // 3. The fallback locale's table, 4. a table named by its language alone.
    if (auto text = from(table(_fallback.languageCode + u'_' + _fallback.countryCode)))
        return text;
    return from(table(_fallback.languageCode));
}

QString Translations::lookup(const QString& key) const
{
    return find(key).value_or(key);
}

QString Translations::lookupWithParams(const QString& key, const TranslationParams& params) const
{
    const auto text = find(key);
    return text ? fillParams(*text, params) : key;
}

QString Translations::fillParams(QString text, const TranslationParams& params)
{
    for (const auto& [name, value] : params)
        text.replace(u'@' + name, value);
    return text;
}

QString Translations::fill(const QString& text, const QJSValue& params) const
{
    if (!params.isObject())
        return text;
    TranslationParams ordered;
    QJSValueIterator it(params);
    while (it.hasNext()) {
        it.next();
        ordered.append({it.name(), it.value().toString()});
    }
    return fillParams(text, ordered);
}

void Translations::handleSystemLocaleChange(const AppLocale& deviceLocale)
{
    QTimer::singleShot(0, this, [this, deviceLocale] { setCurrentLocale(deviceLocale); });
}

void Translations::scheduleRetranslate()
{
    if (_retranslatePending)
        return;
    _retranslatePending = true;
    QTimer::singleShot(0, this, [this] {
        _retranslatePending = false;
        emit retranslateRequested();
    });
}

void Translations::attach(QCoreApplication& app)
{
    if (_app == &app)
        return;
    detach();
    _app = &app;
    // Installed first, so searched last: a text of the tables wins.
    _toolkitTranslator = std::make_unique<QTranslator>();
    loadToolkitTexts();
    QCoreApplication::installTranslator(_toolkitTranslator.get());
    _translator = std::make_unique<TableTranslator>(*this);
    QCoreApplication::installTranslator(_translator.get());
    app.installEventFilter(this);
}

void Translations::detach()
{
    if (!_app)
        return;
    if (QCoreApplication::instance() == _app) {
        _app->removeEventFilter(this);
        QCoreApplication::removeTranslator(_translator.get());
        QCoreApplication::removeTranslator(_toolkitTranslator.get());
    }
    _translator.reset();
    _toolkitTranslator.reset();
    _app = nullptr;
}

void Translations::loadToolkitTexts()
{
    if (!_toolkitTranslator)
        return;
    // Loading again in place keeps the translator's place in the search
    // order. Without a catalogue for the language the built-in English stays.
    if (!_toolkitTranslator->load(toolkitCatalogueLocale(_current), QStringLiteral("qt"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        (void)_toolkitTranslator->load(QString()); // forget the previous language's texts
}

bool Translations::eventFilter(QObject* watched, QEvent* event)
{
    // The platform tells the application object itself; widgets and items
    // get their own LocaleChange events, which are no change of the device.
    if (event->type() == QEvent::LocaleChange && watched == _app)
        handleSystemLocaleChange(AppLocale(QLocale::system()));
    return QObject::eventFilter(watched, event);
}

QString tr_(const QString& key)
{
    return Translations::instance().lookup(key);
}

QString trParams(const QString& key, const TranslationParams& params)
{
    return Translations::instance().lookupWithParams(key, params);
}

} // namespace nestvale
