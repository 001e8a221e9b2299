// The terms page and the contact page inside the running app.
#include "config/app_config.h"
#include "features/terms/terms_binding.h"
#include "features/terms/terms_controller.h"
#include "my_app.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "routes.h"
#include "startup.h"
#include "support/async.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs the real app on a chosen route and locale and checks two of its pages through the items on
// screen. build() creates the app and opens the route, after which textOf() reads from whatever
// page the router holds as current. The Router and the ServiceRegistry are process-wide
// singletons, so what one test leaves in them would reach the next. The terms tests fill the
// registry with startUp() before build(); the contact test runs with it empty.
class PagesTest : public ::testing::Test
{
protected:
    // The app is destroyed first, while the services it was built on are still registered.
    // Clearing the registry then gives the next test an empty one.
    void TearDown() override
    {
        app.reset();
        ServiceRegistry::instance().clear();
    }
    void build(const QString& route, const AppLocale& locale)
    {
        app = std::make_unique<MyApp>(route, locale);
        Router::instance().setAnimationsEnabled(false);
        app->build();
        test::spin(30ms);
    }
    // A missing page or item yields a text such as "(no pageTitle)" instead of a null dereference,
    // so a failed comparison names what was not found.
    static QString textOf(const char* objectName)
    {
        QQuickItem* page = Router::instance().currentPage();
        auto* item = page ? page->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
        return item ? item->property("text").toString() : u"(no %1)"_s.arg(QString::fromLatin1(objectName));
    }
    std::unique_ptr<MyApp> app;
};

TEST_F(PagesTest, TermsTitleFollowsTheLanguageWhileTheTextStaysTheSame)
{
    test::awaitTask(startUp(ServiceRegistry::instance()));
    // The app starts on the dashboard and the terms are pushed on top, which gives back() a page
    // to return to at the end.
    build(u"/dashboard"_s, AppLocale(u"zh"_s, u"HK"_s));
    ASSERT_TRUE(Router::instance().push(u"/terms"_s));
    test::spin(30ms);
    // Read once, before any language change, so all passes compare with the same string.
    const QString terms = TermsBinding::termsText();

    struct Case
    {
        AppLocale locale;
        QString title;
    };
    const Case cases[] = {
        {AppLocale(u"zh"_s, u"HK"_s), u"條款及細則"_s},
        {AppLocale(u"zh"_s, u"CN"_s), u"条款及细则"_s},
        {AppLocale(u"en"_s, u"US"_s), u"Terms and Conditions"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        Translations::instance().setCurrentLocale(c.locale);
        // The title is read again at each poll. The body is compared only afterwards, when the new
        // language has reached the page.
        EXPECT_TRUE(test::waitUntil([&] { return textOf("pageTitle") == c.title; }, 2s))
            << textOf("pageTitle").toStdString();
        EXPECT_EQ(textOf("termsText"), terms);
    }

    // The controller goes with its route.
    EXPECT_TRUE(ServiceRegistry::instance().hasInstance<TermsController>());
    // The check before this shows there was a controller to remove; afterwards even its
    // registration must be gone, not just the instance.
    Router::instance().back();
    test::spin(30ms);
    EXPECT_FALSE(ServiceRegistry::instance().isRegistered<TermsController>());
}

TEST_F(PagesTest, TermsScrollByKeyboard)
{
    test::awaitTask(startUp(ServiceRegistry::instance()));
    build(u"/dashboard"_s, AppLocale(u"en"_s, u"US"_s));
    ASSERT_TRUE(Router::instance().push(u"/terms"_s));
    test::spin(50ms);
    auto* scroll = Router::instance().currentPage()->findChild<QQuickItem*>(u"termsScroll"_s);
    ASSERT_NE(scroll, nullptr);
    // Key events sent to a window go to its focus item, so without focus here the presses below
    // would not reach the text.
    ASSERT_TRUE(scroll->hasActiveFocus());
    const auto y = [&] { return scroll->property("contentY").toReal(); };
    const qreal bottom = scroll->property("contentHeight").toReal() - scroll->height();
    // `bottom` is the largest scroll offset. Requiring more than two view heights keeps Down and
    // PageDown clear of the end: with a view of 600, they land at 48 + 540 = 588, while bottom
    // exceeds 1200.
    ASSERT_GT(bottom, 2 * scroll->height());

    QWindow* window = scroll->window();
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(y(), 48);
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(y(), 48 + scroll->height() * 0.9);
    QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(y(), 48);
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_DOUBLE_EQ(y(), bottom);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(y(), 0);
}

TEST_F(PagesTest, ContactUsOpensWithoutAnyRegistrationAndTheSameTextsInEveryLanguage)
{
    const auto& routes = AppRoutes::routes();
    const auto contact =
        std::find_if(routes.begin(), routes.end(), [](const auto& r) { return r.name == "/contact-us"; });
    ASSERT_NE(contact, routes.end());
    EXPECT_TRUE(contact->bindings.empty());

    for (const AppLocale& locale : {AppLocale(u"zh"_s, u"HK"_s), AppLocale(u"en"_s, u"US"_s)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Nothing registered at all: no start-up services, no binding.
        ServiceRegistry::instance().clear();
        build(u"/contact-us"_s, locale);
        QQuickItem* page = Router::instance().currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), u"contactUsScreen"_s);
        EXPECT_EQ(textOf("pageTitle"), u"联系我们"_s);

        // Phone, WeChat, WhatsApp, in this order, each with the one number.
        QStringList labels;
        for (const char* entry : {"contactPhone", "contactWeChat", "contactWhatsApp"}) {
            auto* row = page->findChild<QQuickItem*>(QString::fromLatin1(entry));
            ASSERT_NE(row, nullptr) << entry;
            labels << row->property("label").toString();
            auto* number = row->findChild<QQuickItem*>(u"contactNumber"_s);
            ASSERT_NE(number, nullptr) << entry;
            EXPECT_EQ(number->property("text").toString(), AppConfig::contactNumber());
        }
        EXPECT_EQ(labels, (QStringList{u"电话"_s, u"微信"_s, u"WhatsApp"_s}));
        // Assigning a new app in build() would construct it before the old one is destroyed.
        // Resetting here keeps the two from overlapping and drops the app before the next pass
        // clears the registry.
        app.reset();
    }
}

} // namespace
