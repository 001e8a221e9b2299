// The saved locale: reading it at start, changing it while the app runs, and
// the system's locale changes that are applied but not saved.
#include "platform/i18n/app_translations.h"
#include "my_app.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "platform/preferences/preference_store.h"
#include "services/language_service.h"
#include "startup.h"
#include "support/async.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace nestvale {

// Beside AppLocale, so that GoogleTest finds it for a locale and for an
// optional one (which it prints as "(...)" or "(nullopt)").
static void PrintTo(const AppLocale& l, std::ostream* os)
{
    *os << l.languageCode.toStdString() << '|' << l.countryCode.toStdString();
}

} // namespace nestvale

using namespace nestvale;

namespace {

// Each test gets its own preference file in a temporary directory and its own translations object,
// so a locale saved by one test can't be read by the next. The constructor installs the tables
// before the test body runs, because the lookups need them.
class LanguageServiceTest : public ::testing::Test
{
protected:
    LanguageServiceTest()
    {
        translations.install(AppTranslations::keys(), AppTranslations::defaultLocale(),
                             AppTranslations::fallbackLocale());
    }
    QString path() const { return dir.filePath(u"preferences.ini"_s); }

    // The order of these members matters: the store's initializer calls path(), which reads dir,
    // and the service is built from the store and the translations. Destruction runs the other
    // way, so the directory goes last, after the store on its file.
    QTemporaryDir dir;
    PreferenceStore store{path()};
    Translations translations{nullptr};
    LanguageService service{store, translations};
};

TEST_F(LanguageServiceTest, SavedLocaleIsReadOnlyAsLanguageAndCountry)
{
    struct Case
    {
        // No value here means that the key is absent, which is a different case from a saved empty
        // string.
        std::optional<QString> saved;
        std::optional<AppLocale> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u"zh"_s, std::nullopt},
        {u"zh_Hant_HK"_s, std::nullopt},
        {u"en_US"_s, AppLocale(u"en"_s, u"US"_s)},
        {u"zh_CN"_s, AppLocale(u"zh"_s, u"CN"_s)},
        // Two parts are used as they stand, also without a table of that name.
        {u"en_CN"_s, AppLocale(u"en"_s, u"CN"_s)},
        {u"fr_FR"_s, AppLocale(u"fr"_s, u"FR"_s)},
    };
    for (const auto& c : cases) {
        // The rows share one store, so a row without a value has to remove the key; skipping it
        // would leave the previous row's locale to answer.
        if (c.saved)
            store.setString(u"locale"_s, *c.saved);
        else
            store.remove(u"locale"_s);
        EXPECT_EQ(service.getLocale(), c.expected) << c.saved.value_or(u"(absent)"_s).toStdString();
    }
}

TEST_F(LanguageServiceTest, UpdateAppliesAtOnceAndIsReadAtTheNextStart)
{
    service.updateLocale(AppLocale(u"zh"_s, u"CN"_s));
    // Lookups answer from the new locale before the event loop turns.
    EXPECT_EQ(translations.lookup(u"home"_s), u"首页"_s);
    EXPECT_EQ(store.getString(u"locale"_s), u"zh_CN"_s);

    // A second store on the same path plays the next run. The first one is still open, so the
    // saved value must be readable without closing it.
    PreferenceStore nextRun(path());
    EXPECT_EQ(LanguageService(nextRun, translations).getLocale(), AppLocale(u"zh"_s, u"CN"_s));
}

TEST_F(LanguageServiceTest, SavedCodesAreTheCurrentOnes)
{
    // "iw" is the retired language code for Hebrew and "he" the present one, hence "he_IL" in the
    // store.
    service.saveLocale(AppLocale(u"iw"_s, u"IL"_s));
    EXPECT_EQ(store.getString(u"locale"_s), u"he_IL"_s);
    // A QLocale for Chinese in Hong Kong also carries the traditional script. The saved name must
    // leave it out, because a name of three parts such as "zh_Hant_HK" is read back as no locale.
    service.saveLocale(AppLocale(QLocale(QLocale::Chinese, QLocale::HongKong)));
    EXPECT_EQ(store.getString(u"locale"_s), u"zh_HK"_s);
}

TEST_F(LanguageServiceTest, SystemLocaleChangeAppliesOnTheNextTurnAndIsNotSaved)
{
    service.updateLocale(AppLocale(u"zh"_s, u"HK"_s));
    translations.handleSystemLocaleChange(AppLocale(u"en"_s, u"GB"_s));
    // Still the old locale: the change waits for the event loop, so this check has to stand before
    // the wait.
    EXPECT_EQ(translations.currentLocale(), AppLocale(u"zh"_s, u"HK"_s));
    ASSERT_TRUE(test::waitUntil([&] { return translations.currentLocale() == AppLocale(u"en"_s, u"GB"_s); }, 2s));
    // English through the language, also for a key that only "zh_HK" holds
    // among the Chinese tables.
    EXPECT_EQ(translations.lookup(u"home"_s), u"Home"_s);
    EXPECT_EQ(translations.lookup(u"no_sessions"_s), u"No conversations yet"_s);
    EXPECT_EQ(translations.fallbackLocale(), AppLocale(u"en"_s, u"US"_s));
    // The next start is in the saved locale again.
    EXPECT_EQ(store.getString(u"locale"_s), u"zh_HK"_s);
    // getLocale() answers from the store and not from the translations, so the system's "en_GB"
    // doesn't show here.
    EXPECT_EQ(service.getLocale(), AppLocale(u"zh"_s, u"HK"_s));
}

TEST_F(LanguageServiceTest, PlatformLocaleEventReachesTheLookup)
{
    translations.attach(*QCoreApplication::instance());
    const AppLocale device(QLocale::system());
    // The start must differ from the device's locale, or the wait at the end would succeed without
    // any change. On a "zh_CN" device the test starts in "zh_HK", elsewhere in "zh_CN".
    translations.setCurrentLocale(device == AppLocale(u"zh"_s, u"CN"_s) ? AppLocale(u"zh"_s, u"HK"_s)
                                                                       : AppLocale(u"zh"_s, u"CN"_s));
    const AppLocale before = translations.currentLocale();

    // Another object's LocaleChange is no change of the device.
    QObject other;
    QEvent itemEvent(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&other, &itemEvent);
    // A change would be applied on a later turn of the event loop, so a check made right after the
    // event would prove nothing.
    test::spin(50ms);
    EXPECT_EQ(translations.currentLocale(), before);

    QEvent appEvent(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &appEvent);
    EXPECT_TRUE(test::waitUntil([&] { return translations.currentLocale() == device; }, 2s));
    // The translations end with this test while the application object lives on, so the connection
    // between them is taken down first.
    translations.detach();
}

// The whole app: the saved locale at start and a change while a page shows.
class AppLocaleTest : public ::testing::Test
{
protected:
    // The app goes before the services it runs on. The saved locale is removed last, so that the
    // next start finds none.
    void TearDown() override
    {
        app.reset();
        ServiceRegistry::instance().clear();
        PreferenceStore().remove(u"locale"_s);
    }
    void start(const std::optional<QString>& saved)
    {
        // The preference has to be written before startUp(), which reads it and hands it to the
        // app as savedLocale.
        if (saved)
            PreferenceStore().setString(u"locale"_s, *saved);
        else
            PreferenceStore().remove(u"locale"_s);
        const StartupResult result = test::awaitTask(startUp(ServiceRegistry::instance()));
        app = std::make_unique<MyApp>(u"/dashboard"_s, result.savedLocale);
        Router::instance().setAnimationsEnabled(false);
        app->build();
        test::spin(50ms);
    }
    // Tab buttons are delegates inside the tab bar's view: walk the item tree.
    static QQuickItem* findItem(QQuickItem* item, const QString& name)
    {
        // One condition covers both ends of the search: a null item returns null, a matching item
        // returns itself. Otherwise the children are searched depth first.
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QString tab(const char* key) const
    {
        QQuickItem* button = findItem(Router::instance().currentPage(), u"tab_"_s + QString::fromLatin1(key));
        // The text "(no tab)" keeps a missing button apart from a button with an empty label in
        // the failure output.
        return button ? button->property("text").toString() : u"(no tab)"_s;
    }
    std::unique_ptr<MyApp> app;
};

TEST_F(AppLocaleTest, StartsInTheSavedLocaleOrInHongKongChinese)
{
    struct Case
    {
        std::optional<QString> saved;
        QString home;
        QString messages;
    };
    const Case cases[] = {
        {std::nullopt, u"首頁"_s, u"訊息"_s},
        {u"en_US"_s, u"Home"_s, u"Messages"_s},
        {u"zh_CN"_s, u"首页"_s, u"会话"_s},
        {u"zh"_s, u"首頁"_s, u"訊息"_s},
        {u""_s, u"首頁"_s, u"訊息"_s},
        {u"zh_Hant_HK"_s, u"首頁"_s, u"訊息"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.value_or(u"(absent)"_s).toStdString());
        start(c.saved);
        EXPECT_EQ(tab("home"), c.home);
        EXPECT_EQ(tab("messages"), c.messages);
        EXPECT_EQ(Translations::instance().fallbackLocale(), AppLocale(u"en"_s, u"US"_s));
        // Ends this run so that the next row starts afresh. GoogleTest calls TearDown() once more
        // after the last row, so it has to work on an app that is already gone.
        TearDown();
    }
}

TEST_F(AppLocaleTest, ChangeShowsAtOnceOnTheOpenPageAndIsKeptForTheNextStart)
{
    start(std::nullopt);
    QQuickItem* page = Router::instance().currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tab("publish"), u"發佈"_s);

    ServiceRegistry::instance().find<LanguageService>()->updateLocale(AppLocale(u"zh"_s, u"CN"_s));
    EXPECT_TRUE(test::waitUntil([&] { return tab("publish") == u"发布"_s; }, 2s)) << tab("publish").toStdString();
    EXPECT_EQ(tab("messages"), u"会话"_s);
    EXPECT_EQ(Router::instance().currentPage(), page); // the same page, not rebuilt
    EXPECT_EQ(PreferenceStore().getString(u"locale"_s), u"zh_CN"_s);

    // Not TearDown(), which would also remove the saved locale that the second start has to find.
    app.reset();
    ServiceRegistry::instance().clear();
    const StartupResult next = test::awaitTask(startUp(ServiceRegistry::instance()));
    EXPECT_EQ(next.savedLocale, AppLocale(u"zh"_s, u"CN"_s));
}

} // namespace
