// The language page over the app's own tables and preference store: the
// selected row, and a choice that retranslates every page at once and is
// saved for the next start.
#include "features/auth/auth_fixture.h"
#include "features/language_setting/language_setting_controller.h"
#include "platform/preferences/preference_store.h"
#include "route_names.h"
#include "services/language_service.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Opens the language page inside the running app and follows one choice through three places: the
// rows on screen, the locale held by LanguageService and the "locale" value in PreferenceStore.
// openPage brings the page up, and rows() turns it into strings that a test compares as a whole.
// One test sets the locale through the service and reads which row is selected. The other taps
// rows and then reads the titles, the page beneath and the stored value.
class LanguageSettingTest : public AppPagesTest
{
protected:
    // Waits for the route, then settles, so that the lookups a caller makes next find the page in
    // place. A failed ASSERT here returns from this helper only; the calling test carries on.
    void openPage()
    {
        Router::instance().push(Routes::languageSetting());
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/language-setting"; }, 3s));
        settle();
    }
    /// The rows in order as "label" or "label (selected)".
    QStringList rows() const
    {
        QStringList out;
        for (const char* locale : {"zh_CN", "zh_HK", "en_US"}) {
            QQuickItem* row = item(QStringLiteral("language_") + locale);
            // A row that is not found is left out, so the list comes out shorter and the
            // comparison fails, with no null dereference.
            if (!row) continue;
            out << row->property("text").toString() +
                       (row->property("checked").toBool() ? " (selected)" : "");
        }
        return out;
    }
    LanguageService& languages() const { return *ServiceRegistry::instance().find<LanguageService>(); }
    PreferenceStore& preferences() const { return *ServiceRegistry::instance().find<PreferenceStore>(); }
};

TEST_F(LanguageSettingTest, TheCurrentLocalesRowIsSelected)
{
    struct Case
    {
        const char* locale;
        QStringList rows;
    };
    const Case cases[] = {
        {"zh_HK", {"简体中文（普通话）", "繁體中文（粤语） (selected)", "English"}},
        {"zh_CN", {"简体中文（普通话） (selected)", "繁體中文（粤语）", "English"}},
        {"en_US", {"简体中文（普通话）", "繁體中文（粤语）", "English (selected)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // "zh_HK" splits into "zh" and "HK", the language and region that AppLocale takes.
        const QStringList parts = QString::fromLatin1(c.locale).split('_');
        languages().updateLocale(AppLocale(parts[0], parts[1]));
        openPage();
        EXPECT_EQ(rows(), c.rows);
        // Each case leaves the page again, so the next locale is read from a newly pushed page and
        // openPage's wait cannot be met by the old route.
        tap("backButton");
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 3s));
    }
}

TEST_F(LanguageSettingTest, EnglishRetranslatesEveryPageAtOnceAndIsSaved)
{
    languages().updateLocale(AppLocale("zh", "HK"));
    settle();
    // Taken before the push, while the entry page is still the current one; the checks below read
    // its texts through this pointer after the language page covers it.
    QQuickItem* entryPage = page();
    ASSERT_EQ(findItem(entryPage, "welcomeText")->property("text").toString(),
              QString::fromUtf8("歡迎登入栖谷 :)"));
    openPage();
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("語言設定"));

    tap("language_en_US");

    // This page stays, with its own title and the page beneath in English.
    EXPECT_EQ(Router::instance().stackNames(), (QStringList{"/selection", "/language-setting"}));
    EXPECT_EQ(textOf("pageTitle"), "Language Settings");
    EXPECT_EQ(findItem(entryPage, "welcomeText")->property("text").toString(), "Welcome to Nestvale :)");
    EXPECT_EQ(findItem(entryPage, "passwordOption")->property("text").toString(), "Log In with Password");
    EXPECT_EQ(rows(), (QStringList{"简体中文（普通话）", "繁體中文（粤语）", "English (selected)"}));
    EXPECT_EQ(preferences().getString("locale"), "en_US");
    EXPECT_EQ(languages().getLocale(), AppLocale("en", "US"));

    // The row already selected changes nothing, not even the saved value.
    preferences().remove("locale");
    tap("language_en_US");
    // The key was removed before the tap, so a repeated save would show by bringing it back.
    EXPECT_FALSE(preferences().contains("locale"));
    EXPECT_EQ(textOf("pageTitle"), "Language Settings");

    tap("language_zh_CN");
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("语言设置"));
    EXPECT_EQ(findItem(entryPage, "welcomeText")->property("text").toString(),
              QString::fromUtf8("欢迎登录栖谷 :)"));
    EXPECT_EQ(preferences().getString("locale"), "zh_CN");
}

} // namespace
