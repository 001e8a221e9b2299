// The app as a whole: start-up, the root view, and every route of the table
// (each page builds without a QML warning, gets the controller its route
// names, and closing the route disposes what its bindings built).
#include "features/splash/splash_controller.h"
#include "models/activity/activity_model.h"
#include "models/user_profile.h"
#include "my_app.h"
#include "platform/feedback/feedback.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/router.h"
#include "routes.h"
#include "startup.h"
#include "support/async.h"
#include "support/qml_warnings.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// What a route is opened with in this test: a path for its ":param"
/// segments and the argument its page reads. Routes that take neither are
/// not listed.
struct SampleOpening
{
    QString path;
    QVariant argument;
};

const QHash<QString, SampleOpening>& sampleOpenings()
{
    static const QHash<QString, SampleOpening> openings{
        {Routes::profileEdit(), {Routes::profileEdit(), QVariant::fromValue(UserProfile::empty())}},
        {Routes::workActivityDetailManagement(),
         {Routes::workActivityDetailManagement(), QVariant::fromValue(ActivityModel{})}},
    };
    return openings;
}

/// Routes whose page moves on by itself once it is shown.
bool leavesByItself(const QString& name)
{
    return name == Routes::splash();
}

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::awaitTask(startUp(ServiceRegistry::instance()));
    }
    void TearDown() override
    {
        app.reset();
        ServiceRegistry::instance().clear();
    }
    void build(const QString& initialRoute)
    {
        app = std::make_unique<MyApp>(initialRoute, std::nullopt);
        Router::instance().setAnimationsEnabled(false);
        app->build();
    }
    std::unique_ptr<MyApp> app;
};

TEST_F(AppTest, OpensOnSplashAndMovesToTheDashboardOnce)
{
    int replacements = 0;
    QObject::connect(&Router::instance(), &Router::replaceAllRequested, app.get() ? nullptr : &Router::instance(),
                     [&](QQuickItem*, int) { ++replacements; });
    build(QStringLiteral("/splash"));
    EXPECT_EQ(app->window()->title(), QString::fromUtf8("栖谷"));
    EXPECT_EQ(Router::instance().currentRoute(), "/splash");
    auto* splash = ServiceRegistry::instance().find<SplashController>();
    ASSERT_TRUE(test::waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s));
    // The splash controller went with its route, and nothing moves again.
    EXPECT_FALSE(ServiceRegistry::instance().isRegistered<SplashController>());
    Q_UNUSED(splash);
    test::spin(700ms);
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
    EXPECT_EQ(replacements, 2); // the initial route, then the dashboard
    QObject::disconnect(&Router::instance(), &Router::replaceAllRequested, nullptr, nullptr);
}

TEST_F(AppTest, EveryRouteOpensItsPageWithItsControllerAndDisposesWhatItBuilt)
{
    build(QStringLiteral("/dashboard"));
    test::spin(30ms);
    QStringList failures;
    QObject::connect(&Router::instance(), &Router::pageFailed, &Router::instance(),
                     [&](const QString& route, const QString& message) { failures << route + ": " + message; });
    Router& router = Router::instance();
    ServiceRegistry& registry = ServiceRegistry::instance();
    for (const RouteDefinition& route : AppRoutes::routes()) {
        SCOPED_TRACE(route.name.toStdString());
        const SampleOpening opening = sampleOpenings().value(route.name, {route.name, {}});
        ASSERT_FALSE(opening.path.contains(u':')) << "give the route a sample path for its parameters";

        const int depthBefore = router.depth();
        ASSERT_TRUE(router.push(opening.path, opening.argument));
        test::spin(50ms);
        const ServiceRegistry::RouteId id = router.topRouteId();
        QQuickItem* page = router.currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->objectName(), u"errorView"_s) << "the page did not build";
        EXPECT_EQ(router.currentRoute(), opening.path);

        // The page holds the controller its route hands it: one its bindings
        // built for this route, or one that lives for the whole run.
        const std::vector<ServiceRegistry::OwnedInstance> owned = registry.instancesOwnedBy(id);
        QPointer<QObject> controller = page->property("controller").value<QObject*>();
        const bool ownedByRoute =
            std::any_of(owned.begin(), owned.end(), [&](const auto& o) { return o.object == controller; });
        if (page->property("controller").isValid()) {
            EXPECT_NE(controller, nullptr);
        }

        std::vector<QPointer<QObject>> built;
        for (const auto& o : owned) {
            if (o.object)
                built.emplace_back(o.object);
        }
        if (!leavesByItself(route.name))
            router.back();
        EXPECT_TRUE(test::waitUntil([&] { return router.depth() == depthBefore; }, 2s));
        EXPECT_TRUE(registry.instancesOwnedBy(id).empty());
        EXPECT_TRUE(test::waitUntil(
            [&] {
                test::runDeferredDeletes();
                return std::all_of(built.begin(), built.end(), [](const auto& p) { return p.isNull(); });
            },
            2s))
            << "an instance of the closed route is still alive";
        if (controller && !ownedByRoute) {
            EXPECT_FALSE(controller.isNull()) << "a controller of the whole run went with one route";
        }
        EXPECT_TRUE(test::qmlWarnings().isEmpty()) << test::qmlWarnings().join(u'\n').toStdString();
        if (router.currentRoute() != Routes::dashboard())
            router.offAll(Routes::dashboard());
        test::spin(30ms);
    }
    QObject::disconnect(&Router::instance(), &Router::pageFailed, nullptr, nullptr);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

TEST_F(AppTest, PageAnimatingOutStillReadsItsControllerWithoutWarnings)
{
    build(QStringLiteral("/dashboard"));
    Router::instance().setAnimationsEnabled(true);
    ASSERT_TRUE(Router::instance().push(QStringLiteral("/terms")));
    test::spin(400ms);
    QPointer<QQuickItem> page = Router::instance().currentPage();
    Router::instance().back();
    // The controller is closed at once, but the page slides out first and
    // keeps reading it; any QML warning on the way fails this test.
    ASSERT_TRUE(test::waitUntil([&] { return page.isNull(); }, 3s));
    test::spin(50ms);
    Router::instance().setAnimationsEnabled(false);
}

TEST_F(AppTest, ClosingTheAppEndsTheOpenRoutesControllersBeforeTheServicesGo)
{
    build(QStringLiteral("/dashboard"));
    ASSERT_TRUE(Router::instance().push(Routes::customerService()));
    test::spin(50ms);
    std::vector<QPointer<QObject>> built;
    for (const auto& o : ServiceRegistry::instance().instancesOwnedBy(Router::instance().topRouteId())) {
        if (o.object)
            built.emplace_back(o.object);
    }
    ASSERT_FALSE(built.empty());
    // A controller that outlived the window would resume its work on a store
    // that the registry is about to tear down.
    app.reset();
    EXPECT_TRUE(std::all_of(built.begin(), built.end(), [](const auto& p) { return p.isNull(); }));
}

TEST_F(AppTest, MissingRegistrationShowsTheErrorViewInsteadOfAborting)
{
    build(QStringLiteral("/dashboard"));
    std::vector<RouteDefinition> routes = AppRoutes::routes();
    routes.push_back({QStringLiteral("/needs-missing"), AppRoutes::page("features/splash/SplashScreen.qml"), {},
                      Transition::RightToLeft, controllerProperty<SplashController>()});
    Router::instance().setRoutes(routes);
    int transition = -1;
    auto conn = QObject::connect(&Router::instance(), &Router::pushRequested,
                                 [&](QQuickItem*, int t) { transition = t; });
    ASSERT_TRUE(Router::instance().push(QStringLiteral("/needs-missing")));
    QObject::disconnect(conn);
    // The page comes in with its route's transition, error view or not.
    EXPECT_EQ(transition, int(Transition::RightToLeft));
    QQuickItem* page = Router::instance().currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "errorView");
    EXPECT_TRUE(page->property("message").toString().contains("SplashController"));
    Router::instance().back();
    Router::instance().setRoutes(AppRoutes::routes());
}

TEST_F(AppTest, FeedbackAnswersThroughItsAwaitables)
{
    build(QStringLiteral("/dashboard"));
    Feedback& feedback = Feedback::instance();
    auto confirmed = feedback.confirm("提示", "確定？", "取消", "確定");
    ASSERT_EQ(feedback.openRequests().size(), 1u);
    const int dialogId = feedback.openRequests().front().id;
    QTimer::singleShot(10, [&] { feedback.answer(dialogId, true); });
    EXPECT_TRUE(test::awaitTask(std::move(confirmed)));

    auto chosen = feedback.bottomSheet("", {"資訊", "商品", "問卷"});
    const int sheetId = feedback.openRequests().front().id;
    QTimer::singleShot(10, [&] { feedback.answer(sheetId, 2); });
    EXPECT_EQ(test::awaitTask(std::move(chosen)), 2);

    auto dismissed = feedback.confirm("提示", "?", "取消", "確定");
    QTimer::singleShot(10, [&] { feedback.dismissAll(); });
    EXPECT_FALSE(test::awaitTask(std::move(dismissed)));
    EXPECT_TRUE(feedback.openRequests().empty());

    feedback.clearHistory();
    feedback.showSnackbar("錯誤", "操作失敗");
    EXPECT_TRUE(feedback.snackbarVisible());
    ASSERT_EQ(feedback.snackbarHistory().size(), 1);
    EXPECT_EQ(feedback.snackbarHistory()[0].second, QString::fromUtf8("操作失敗"));
    // The overlay in the window shows the C++ instance's snackbar.
    auto* snackbar = app->window()->findChild<QQuickItem*>("snackbar");
    ASSERT_NE(snackbar, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return snackbar->isVisible(); }, 2s));
}

TEST_F(AppTest, TheWindowOpensTheFileDialogThatThePickerAsksFor)
{
    build(QStringLiteral("/dashboard"));
    test::spin(50ms);
    QObject* dialog = app->window()->findChild<QObject*>(QStringLiteral("mediaFileDialog"));
    ASSERT_NE(dialog, nullptr);
    auto task = MediaPicker::instance().pickVideo(QStringLiteral("Video"));
    ASSERT_TRUE(test::waitUntil([&] { return dialog->property("visible").toBool(); }, 2s));
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(test::awaitTask(std::move(task), 2s).cancelled);
}

} // namespace
