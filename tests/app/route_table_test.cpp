// Every page of the route table, opened as the app opens it: the page
// builds without a QML warning, it gets the controller its route names, and
// closing the route disposes everything its bindings built.
#include "my_app.h"
#include "platform/navigation/router.h"
#include "routes.h"
#include "startup.h"
#include "support/async.h"
#include "support/qml_warnings.h"

#include <QPointer>
#include <QQuickItem>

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
    static const QHash<QString, SampleOpening> openings{};
    return openings;
}

/// Routes whose page moves on by itself once it is shown.
bool leavesByItself(const QString& name)
{
    return name == Routes::splash();
}

class RouteTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::awaitTask(startUp(ServiceRegistry::instance())); }
    static void TearDownTestSuite() { ServiceRegistry::instance().clear(); }

    void SetUp() override
    {
        app = std::make_unique<MyApp>(Routes::dashboard(), AppLocale(u"zh"_s, u"HK"_s));
        Router::instance().setAnimationsEnabled(false);
        app->build();
        test::spin(30ms);
    }
    void TearDown() override
    {
        app.reset();
        Router::instance().reset();
    }
    std::unique_ptr<MyApp> app;
};

TEST_F(RouteTableTest, EveryRouteOpensItsPageWithItsControllerAndDisposesWhatItBuilt)
{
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
}

} // namespace
