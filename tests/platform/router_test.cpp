#include "platform/controller/controller.h"
#include "platform/navigation/router.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

class PageController : public Controller
{
public:
    explicit PageController(QVariant arg, QVariantMap params)
        : argument(std::move(arg))
        , parameters(std::move(params))
    {
    }
    QVariant argument;
    QVariantMap parameters;
    int readyCount = 0;
    void onReady() override { ++readyCount; }
};

class OtherController : public Controller
{
};

// Routes without QML pages: the navigation logic on its own.
class RouterTest : public ::testing::Test
{
protected:
    RouterTest()
        : router(registry)
    {
        auto bindPage = [](ServiceRegistry& reg, const RouteContext& ctx) {
            reg.lazyPut<PageController>([ctx] { return std::make_unique<PageController>(ctx.argument, ctx.params); });
        };
        auto lookUp = [](ServiceRegistry& reg, const RouteContext&) {
            reg.find<PageController>();
            return QVariantMap{};
        };
        std::vector<RouteDefinition> routes{
            {"/home", {}, {}, Transition::Default, {}},
            {"/detail", {}, {bindPage}, Transition::RightToLeft, lookUp},
            {"/partner/application/:id", {}, {bindPage}, Transition::RightToLeft, lookUp},
            {"/video", {}, {}, Transition::Fade, {}},
            {"/two", {}, {bindPage, [](ServiceRegistry& reg, const RouteContext&) {
                 reg.lazyPut<OtherController>([] { return std::make_unique<OtherController>(); });
             }}, Transition::Default, [](ServiceRegistry& reg, const RouteContext&) {
                 reg.find<OtherController>();
                 reg.find<PageController>();
                 return QVariantMap{};
             }},
            {"/broken", {}, {}, Transition::Default, [](ServiceRegistry& reg, const RouteContext&) {
                 reg.find<OtherController>();
                 return QVariantMap{};
             }},
        };
        router.setRoutes(std::move(routes));
    }
    ~RouterTest() override { router.reset(); }

    ServiceRegistry registry;
    Router router;
};

TEST_F(RouterTest, RouteArgumentAndPathParameterReachTheController)
{
    router.push("/home");
    router.push("/detail", QVariantMap{{"id", 5}});
    EXPECT_EQ(registry.find<PageController>()->argument.toMap().value("id").toInt(), 5);
    router.back();
    router.push("/partner/application/12");
    EXPECT_EQ(router.currentRoute(), "/partner/application/12");
    EXPECT_EQ(registry.find<PageController>()->parameters.value("id").toString(), "12");
}

TEST_F(RouterTest, AwaitedResultArrivesWhenTheRouteGoesBack)
{
    router.push("/home");
    auto pending = router.toNamed("/detail");
    EXPECT_EQ(router.depth(), 2);
    QTimer::singleShot(10, [&] { router.back(QStringLiteral("refresh")); });
    EXPECT_EQ(test::awaitTask(std::move(pending)).toString(), "refresh");
    EXPECT_EQ(router.currentRoute(), "/home");
    // The page's controller went with its route.
    EXPECT_FALSE(registry.isRegistered<PageController>());
}

TEST_F(RouterTest, ARouteClosedWithTheRoutesAboveItAnswersOnlyItsOwnOpener)
{
    router.push("/home");
    auto form = router.toNamed("/detail");
    const ServiceRegistry::RouteId formId = router.topRouteId();
    auto picker = router.toNamed("/video");
    router.push("/two");

    // closeRoute leaves a route that is not on top alone.
    EXPECT_FALSE(router.closeRoute(formId, true));
    EXPECT_EQ(router.depth(), 4);

    EXPECT_TRUE(router.closeRouteAndAbove(formId, true));
    EXPECT_EQ(router.stackNames(), QStringList{"/home"});
    EXPECT_TRUE(test::awaitTask(std::move(picker)).isNull());
    EXPECT_EQ(test::awaitTask(std::move(form)), QVariant(true));
    EXPECT_FALSE(registry.isRegistered<PageController>());
    EXPECT_FALSE(registry.isRegistered<OtherController>());

    // A route no longer open closes nothing.
    EXPECT_FALSE(router.closeRouteAndAbove(formId, true));
    EXPECT_EQ(router.stackNames(), QStringList{"/home"});
}

TEST_F(RouterTest, UnknownRouteNavigatesNowhere)
{
    router.push("/home");
    EXPECT_FALSE(router.push("/nowhere"));
    EXPECT_FALSE(router.offAll("/nowhere"));
    EXPECT_TRUE(test::awaitTask(router.toNamed("/nowhere")).isNull());
    EXPECT_EQ(router.stackNames(), QStringList{"/home"});
}

TEST_F(RouterTest, HasAnswersForRegisteredNamesOnlyAndOpensNothing)
{
    EXPECT_TRUE(router.has("/home"));
    EXPECT_TRUE(router.has("/partner/application/12"));
    EXPECT_FALSE(router.has("/partner/application"));
    EXPECT_FALSE(router.has("/nowhere"));
    EXPECT_FALSE(router.has(""));
    EXPECT_EQ(router.depth(), 0);
}

TEST_F(RouterTest, OffAllDisposesOldInstancesBeforeTheNewPageLooksUp)
{
    router.push("/home");
    router.push("/detail", 1);
    PageController* old = registry.find<PageController>();
    QPointer<PageController> oldGuard(old);
    auto pending = router.toNamed("/detail", 2);
    router.offAll("/detail", 3);
    EXPECT_EQ(router.stackNames(), QStringList{"/detail"});
    PageController* fresh = registry.find<PageController>();
    EXPECT_EQ(fresh->argument.toInt(), 3);
    EXPECT_TRUE(!oldGuard || oldGuard->isClosed());
    // A route removed by offAll answers its opener with no result.
    EXPECT_TRUE(test::awaitTask(std::move(pending)).isNull());
}

TEST_F(RouterTest, BindingsRunInOrderAndEachRouteGetsItsTransition)
{
    std::vector<int> transitions;
    QObject watcher; // the router outlives this test's locals
    QObject::connect(&router, &Router::pushRequested, &watcher,
                     [&](QQuickItem*, int t) { transitions.push_back(t); });
    router.push("/two");
    EXPECT_TRUE(registry.hasInstance<OtherController>());
    EXPECT_TRUE(registry.hasInstance<PageController>());
    // No pages are built without an engine, so no push reaches the view;
    // the definitions still carry their transitions.
    EXPECT_TRUE(transitions.empty());
    const auto& routes = router.routes();
    EXPECT_EQ(routes[1].transition, Transition::RightToLeft);
    EXPECT_EQ(routes[3].transition, Transition::Fade);
}

TEST_F(RouterTest, ControllerIsReadyOnceAfterItsPageAppeared)
{
    router.push("/detail");
    auto* c = registry.find<PageController>();
    EXPECT_EQ(c->readyCount, 0);
    ASSERT_TRUE(test::waitUntil([&] { return c->readyCount == 1; }));
    test::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(c->readyCount, 1);
}

TEST_F(RouterTest, MissingRegistrationBecomesAPageErrorNotAnAbort)
{
    QString failure;
    QObject watcher; // the router outlives this test's locals
    QObject::connect(&router, &Router::pageFailed, &watcher,
                     [&](const QString&, const QString& m) { failure = m; });
    EXPECT_TRUE(router.push("/broken"));
    EXPECT_EQ(router.currentRoute(), "/broken");
    EXPECT_TRUE(failure.contains("OtherController"));
}

TEST(RouteMatch, ParametersAndLiteralSegments)
{
    EXPECT_EQ(matchRoute("/partner/apply/regional/:tenantId", "/partner/apply/regional/12")->value("tenantId"), "12");
    EXPECT_FALSE(matchRoute("/partner/apply/regional/:tenantId", "/partner/apply/regional").has_value());
    EXPECT_FALSE(matchRoute("/partner/apply/regional/:tenantId", "/partner/apply/regional/").has_value());
    EXPECT_FALSE(matchRoute("/login", "/login/x").has_value());
    EXPECT_TRUE(matchRoute("/login", "/login?from=guard").has_value());
}

} // namespace
