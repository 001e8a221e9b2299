// The lookup by key with its fallback chain, the lookup with parameters, and
// QML bindings that follow a locale change.
#include "platform/i18n/app_translations.h"
#include "platform/i18n/translations.h"
#include "support/async.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

AppLocale locale(const QString& name)
{
    const QStringList parts = name.split(u'_');
    return {parts.value(0), parts.value(1)};
}

class AppTablesTest : public ::testing::Test
{
protected:
    AppTablesTest() { translations.install(AppTranslations::keys(), locale(u"zh_HK"_s), locale(u"en_US"_s)); }
    Translations translations{nullptr};
};

TEST_F(AppTablesTest, FallsBackThroughTheLanguageThenEnglishThenTheKey)
{
    struct Case
    {
        const char* locale;
        QString key;
        QString expected;
    };
    const Case cases[] = {
        // Not in "zh_CN": traditional characters there, English under en_US.
        {"zh_CN", u"no_sessions"_s, u"目前冇對話"_s},
        {"en_US", u"no_sessions"_s, u"No conversations yet"_s},
        {"zh_HK", u"no_sessions"_s, u"目前冇對話"_s},
        // Missing from "zh_HK": English there, its own row under zh_CN.
        {"zh_HK", u"certification_approve"_s, u"Approve"_s},
        {"zh_CN", u"certification_approve"_s, u"通过"_s},
        // Each table answers from its own row.
        {"en_US", u"publish_product"_s, u"Post Product"_s},
        {"zh_CN", u"publish_product"_s, u"发布商品"_s},
        // A country without a table answers from its language's table.
        {"en_GB", u"home"_s, u"Home"_s},
        {"en_GB", u"no_sessions"_s, u"No conversations yet"_s},
        {"zh_TW", u"home"_s, u"首頁"_s},
        {"en_CN", u"home"_s, u"Home"_s},
        // A language without a table goes straight to English.
        {"fr_FR", u"home"_s, u"Home"_s},
        {"fr_FR", u"no_sessions"_s, u"No conversations yet"_s},
        // A fixed text passed as a key has no row anywhere.
        {"zh_CN", u"主页"_s, u"主页"_s},
        {"en_US", u"功能即将推出"_s, u"功能即将推出"_s},
    };
    for (const auto& c : cases) {
        translations.setCurrentLocale(locale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(translations.lookup(c.key), c.expected) << c.locale << " " << c.key.toStdString();
    }
}

TEST_F(AppTablesTest, ParametersReplaceTheirPlaceholders)
{
    struct Case
    {
        const char* locale;
        QString key;
        TranslationParams params;
        QString expected;
    };
    const Case cases[] = {
        {"zh_HK", u"limit_people"_s, {{u"count"_s, u"20"_s}}, u"限制人數: 20"_s},
        {"en_US", u"limit_people"_s, {{u"count"_s, u"20"_s}}, u"Limit: 20 people"_s},
        // Not in "zh_CN": traditional there, filled the same way.
        {"zh_CN", u"session_number"_s, {{u"number"_s, u"2"_s}}, u"場次 2"_s},
        {"en_US", u"session_number"_s, {{u"number"_s, u"2"_s}}, u"Session 2"_s},
        {"zh_HK", u"confirm_resignation_message"_s, {{u"name"_s, u"Ann"_s}}, u"你確定要將員工 \"Ann\" 離職嗎？"_s},
        // A bare "@" is no placeholder.
        {"zh_HK", u"replying_to"_s, {{u"count"_s, u"3"_s}, {u"name"_s, u"Ann"_s}}, u"回覆 @"_s},
        // Every occurrence; a parameter the text lacks changes nothing.
        {"en_US", u"view_replies"_s, {{u"name"_s, u"Ann"_s}, {u"count"_s, u"4"_s}}, u"View 4 replies"_s},
        // A key found nowhere is answered unchanged, even when it looks like a text.
        {"en_US", u"hello @name"_s, {{u"name"_s, u"Ann"_s}}, u"hello @name"_s},
    };
    for (const auto& c : cases) {
        translations.setCurrentLocale(locale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(translations.lookupWithParams(c.key, c.params), c.expected)
            << c.locale << " " << c.key.toStdString();
    }
}

TEST(FillParamsTest, ParametersApplyInTheCallersOrder)
{
    // "@id" is a prefix of "@idType": whichever comes first wins that text.
    const QString text = u"@idType / @id"_s;
    EXPECT_EQ(Translations::fillParams(text, {{u"idType"_s, u"STAFF"_s}, {u"id"_s, u"7"_s}}), u"STAFF / 7"_s);
    EXPECT_EQ(Translations::fillParams(text, {{u"id"_s, u"7"_s}, {u"idType"_s, u"STAFF"_s}}), u"7Type / 7"_s);
    // A value is not scanned again for later placeholders.
    EXPECT_EQ(Translations::fillParams(u"@a @b"_s, {{u"b"_s, u"x"_s}, {u"a"_s, u"@b"_s}}), u"@b x"_s);
}

// The steps on a small set where each one can be seen on its own.
TEST(LookupStepsTest, EachStepAnswersOnlyWhenTheOnesBeforeCannot)
{
    Translations t(nullptr);
    TranslationSet set{
        {u"en"_s, {{u"k_en"_s, u"en"_s}}},
        {u"en_US"_s, {{u"k_fallback"_s, u"en_US"_s}, {u"k_en"_s, u"en_US en"_s}}},
        {u"de_AT"_s, {{u"k_lang"_s, u"de_AT"_s}}},
        {u"de_DE"_s, {{u"k_exact"_s, u"de_DE"_s}}},
        {u"de_CH"_s, {{u"k_lang"_s, u"de_CH"_s}, {u"k_exact"_s, u"de_CH"_s}}},
    };
    t.install(std::move(set), locale(u"de_DE"_s), locale(u"en_US"_s));
    EXPECT_EQ(t.lookup(u"k_exact"_s), u"de_DE"_s);
    // "de" names "de_CH", the later of the two that share the language.
    EXPECT_EQ(t.lookup(u"k_lang"_s), u"de_CH"_s);
    EXPECT_EQ(t.lookup(u"k_fallback"_s), u"en_US"_s);
    EXPECT_EQ(t.lookup(u"k_en"_s), u"en_US en"_s);
    EXPECT_EQ(t.find(u"k_none"_s), std::nullopt);
    EXPECT_EQ(t.lookup(u"k_none"_s), u"k_none"_s);

    t.setCurrentLocale(locale(u"fr_FR"_s));
    EXPECT_EQ(t.lookup(u"k_lang"_s), u"k_lang"_s);
    // 4. The fallback's language alone, once its own table lacks the key.
    TranslationSet onlyLanguage{{u"en"_s, {{u"k_en"_s, u"en"_s}}}};
    t.install(std::move(onlyLanguage), locale(u"fr_FR"_s), locale(u"en_US"_s));
    EXPECT_EQ(t.lookup(u"k_en"_s), u"en"_s);
}

// QML pages bind qsTr("key"); a locale change re-evaluates every such
// binding, the page object and its state stay as they are.
class QmlBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translations& t = Translations::instance();
        t.install(AppTranslations::keys(), locale(u"zh_HK"_s), locale(u"en_US"_s));
        t.attach(*QCoreApplication::instance());
        engine.addImportPath(u"qrc:/"_s);
        QObject::connect(&t, &Translations::retranslateRequested, &engine, &QQmlEngine::retranslate);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Nestvale.Core
            QtObject {
                property string kind: "help"
                property int typed: 0
                property string plain: qsTr("home")
                property string joined: qsTr("from_location") + "Kowloon"
                property string family: qsTr("content_type_" + kind)
                property string withParams: I18n.fill(qsTr("limit_people"), {count: 20})
                property string ordered: I18n.fill("@idType / @id", {idType: "STAFF", id: 7})
                property string localeName: I18n.locale
            })",
                          QUrl(u"qrc:/i18n_test/Probe.qml"_s));
        object.reset(component.create());
        ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    }
    void TearDown() override { Translations::instance().setCurrentLocale(locale(u"zh_HK"_s)); }

    QString text(const char* property) const { return object->property(property).toString(); }

    QQmlEngine engine;
    std::unique_ptr<QObject> object;
};

TEST_F(QmlBindingTest, TextsFollowALocaleChangeAtOnce)
{
    EXPECT_EQ(text("plain"), u"首頁"_s);
    EXPECT_EQ(text("joined"), u"發佈於Kowloon"_s);
    EXPECT_EQ(text("family"), u"求助"_s);
    EXPECT_EQ(text("withParams"), u"限制人數: 20"_s);
    EXPECT_EQ(text("ordered"), u"STAFF / 7"_s);
    EXPECT_EQ(text("localeName"), u"zh_HK"_s);
    object->setProperty("typed", 42); // page state that a rebuild would lose

    Translations::instance().setCurrentLocale(locale(u"en_US"_s));
    ASSERT_TRUE(test::waitUntil([&] { return text("plain") == u"Home"_s; }, 2s)) << text("plain").toStdString();
    EXPECT_EQ(text("joined"), u" from Kowloon"_s);
    EXPECT_EQ(text("family"), u"Help"_s);
    EXPECT_EQ(text("withParams"), u"Limit: 20 people"_s);
    EXPECT_EQ(text("localeName"), u"en_US"_s);
    EXPECT_EQ(object->property("typed").toInt(), 42);

    // A binding whose key changes looks the new key up in the current locale.
    object->setProperty("kind", u"questionnaire"_s);
    EXPECT_EQ(text("family"), u"Questionnaire"_s);
}

} // namespace

// The toolkit's own texts (standard buttons, the file dialog) speak the app's
// language, and the tables still win over them.
TEST_F(QmlBindingTest, ToolkitTextsFollowTheLanguage)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    struct Case
    {
        const char* locale;
        QString cancel;
    };
    for (const Case& c : {Case{"zh_HK", u"取消"_s}, Case{"zh_CN", u"取消"_s}, Case{"en_US", u"Cancel"_s},
                          Case{"zh_HK", u"取消"_s}}) {
        Translations::instance().setCurrentLocale(locale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(cancel(), c.cancel) << c.locale;
    }
    // Traditional and simplified catalogues differ where the scripts do.
    Translations::instance().setCurrentLocale(locale(u"zh_HK"_s));
    const QString traditional = QCoreApplication::translate("QPlatformTheme", "Save");
    Translations::instance().setCurrentLocale(locale(u"zh_CN"_s));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Save"), traditional);
    // A key of the tables is answered by the tables, not by the toolkit.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "home"), u"首页"_s);
}
