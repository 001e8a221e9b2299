#include "platform/controller/controller.h"
#include "platform/registry/service_registry.h"
#include "support/async.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

struct Repo
{
    explicit Repo(int tag)
        : tag(tag)
    {
    }
    int tag;
};

class CountingController : public Controller
{
public:
    static inline int inits = 0;
    static inline int closes = 0;
    void onInit() override { ++inits; }
    void onClose() override { ++closes; }
};

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CountingController::inits = 0;
        CountingController::closes = 0;
    }
    ServiceRegistry registry;
};

TEST_F(RegistryTest, LookupOfUnregisteredTypeIsAnErrorNotAnAbort)
{
    EXPECT_THROW(registry.find<Repo>(), RegistryLookupError);
    EXPECT_EQ(registry.tryFind<Repo>(), nullptr);
}

TEST_F(RegistryTest, SecondRegistrationKeepsTheStartUpInstance)
{
    Repo* first = registry.putPermanent(std::make_unique<Repo>(1));
    const ServiceRegistry::RouteId route = 7;
    registry.setTopRoute(route);
    registry.beginBinding(route);
    registry.lazyPut<Repo>([] { return std::make_unique<Repo>(2); });
    EXPECT_EQ(registry.putPermanent(std::make_unique<Repo>(3)), first);
    registry.endBinding();
    EXPECT_EQ(registry.find<Repo>(), first);
    EXPECT_EQ(registry.find<Repo>()->tag, 1);
    // Closing the route whose binding tried to register it leaves it alone.
    registry.markClosing(route);
    registry.routeRemoved(route);
    EXPECT_EQ(registry.find<Repo>(), first);
}

TEST_F(RegistryTest, LazyInstanceIsBuiltAtFirstLookupAndDisposedWithItsRoute)
{
    int built = 0;
    registry.setTopRoute(3);
    registry.beginBinding(3);
    registry.lazyPut<CountingController>([&] {
        ++built;
        return std::make_unique<CountingController>();
    });
    registry.endBinding();
    EXPECT_EQ(built, 0);
    auto* c = registry.find<CountingController>();
    EXPECT_EQ(registry.find<CountingController>(), c);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(CountingController::inits, 1);

    registry.markClosing(3);
    registry.routeRemoved(3);
    EXPECT_EQ(CountingController::closes, 1);
    EXPECT_TRUE(c->isClosed());
    // A plain lazy registration goes with its route.
    EXPECT_FALSE(registry.isRegistered<CountingController>());
}

TEST_F(RegistryTest, RecreatableInstanceIsBuiltAgainAfterDisposal)
{
    int built = 0;
    registry.lazyPut<Repo>([&] { return std::make_unique<Repo>(++built); }, /*recreatable=*/true);
    registry.setTopRoute(5);
    EXPECT_EQ(registry.find<Repo>()->tag, 1);
    registry.routeRemoved(5);
    EXPECT_FALSE(registry.hasInstance<Repo>());
    EXPECT_TRUE(registry.isRegistered<Repo>());
    registry.setTopRoute(6);
    EXPECT_EQ(registry.find<Repo>()->tag, 2);
}

TEST_F(RegistryTest, InstanceBelongsToTheRouteOnTopWhenItIsCreated)
{
    registry.lazyPut<Repo>([] { return std::make_unique<Repo>(1); }, true);
    registry.setTopRoute(1);
    registry.setTopRoute(2);
    registry.find<Repo>();
    registry.routeRemoved(1);
    EXPECT_TRUE(registry.hasInstance<Repo>());
    registry.routeRemoved(2);
    EXPECT_FALSE(registry.hasInstance<Repo>());
}

TEST_F(RegistryTest, ClosingRoutesRegistrationIsReplacedByTheNextBinding)
{
    registry.setTopRoute(1);
    registry.beginBinding(1);
    registry.lazyPut<Repo>([] { return std::make_unique<Repo>(1); });
    registry.endBinding();
    EXPECT_EQ(registry.find<Repo>()->tag, 1);

    registry.markClosing(1);
    registry.setTopRoute(2);
    registry.beginBinding(2);
    registry.lazyPut<Repo>([] { return std::make_unique<Repo>(2); });
    registry.endBinding();
    registry.routeRemoved(1);
    EXPECT_EQ(registry.find<Repo>()->tag, 2);
}

TEST_F(RegistryTest, AsynchronouslyBuiltServiceIsReadyBeforeTheNextStep)
{
    bool factoryFinished = false;
    auto task = registry.putAsync<Repo>([&]() -> QCoro::Task<std::unique_ptr<Repo>> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
        factoryFinished = true;
        co_return std::make_unique<Repo>(9);
    });
    EXPECT_FALSE(registry.isRegistered<Repo>());
    Repo* repo = test::awaitTask(std::move(task));
    EXPECT_TRUE(factoryFinished);
    EXPECT_EQ(registry.find<Repo>(), repo);
    EXPECT_EQ(repo->tag, 9);
}

TEST(TaggedRegistration, TagsAndTypesKeepTheirValuesApart)
{
    ServiceRegistry registry;
    registry.putPermanent(std::make_unique<Repo>(1));
    registry.putTagged("a", Repo(2));
    registry.putTagged("b", Repo(3));
    registry.putTagged("a", QList<int>{4});
    EXPECT_EQ(registry.find<Repo>()->tag, 1) << "the untagged instance is untouched";
    ASSERT_NE(registry.findTagged<Repo>("a"), nullptr);
    EXPECT_EQ(registry.findTagged<Repo>("a")->tag, 2);
    EXPECT_EQ(registry.findTagged<Repo>("b")->tag, 3);
    EXPECT_EQ(*registry.findTagged<QList<int>>("a"), QList<int>{4});
    EXPECT_EQ(registry.findTagged<Repo>("c"), nullptr);

    registry.putTagged("a", Repo(5));
    EXPECT_EQ(registry.findTagged<Repo>("a")->tag, 5);
    registry.removeTagged<Repo>("a");
    EXPECT_EQ(registry.findTagged<Repo>("a"), nullptr);
    EXPECT_NE(registry.findTagged<QList<int>>("a"), nullptr) << "only that type's value goes";
    registry.clear();
    EXPECT_EQ(registry.findTagged<Repo>("b"), nullptr);
}

} // namespace
