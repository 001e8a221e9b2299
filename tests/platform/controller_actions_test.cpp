/*
 * Drives a Controller subclass through its action, background, latest-run and route-closing
 * functions while the test decides when each awaited step finishes. A run waits on a Gate through
 * the Live wrapper, then stores the gate's value and calls an optional callback, which may throw
 * to play a failure. The plain tests own their controllers and close or delete them in mid-wait.
 * The OwnRouteTest cases let the service registry build the controller for pages of the shared
 * router, and move delayed closes along with a manual clock. Router, registry and feedback history
 * are process-wide, so tests reset what they use.
 */
#include "platform/async/detached.h"
#include "platform/controller/controller.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "platform/registry/service_registry.h"
#include "platform/time/clock.h"
#include "support/async.h"
#include "support/qml_warnings.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

/// A step that finishes when the test opens it.
class Gate : public QObject
{
    Q_OBJECT
public:
    // The signal is not remembered: a gate opened before anyone waits is lost, so a test starts
    // its run first. Several runs may wait on one gate, and a single open() then reaches them all.
    QCoro::Task<int> wait() { co_return co_await qCoro(this, &Gate::opened); }
    /// Opens the gate and lets the waiting step resume.
    void open(int value)
    {
        emit opened(value);
        // Gives the event loop a turn for whatever follows the signal, so that callers can check
        // results right after open().
        spin(std::chrono::milliseconds(10));
    }
signals:
    void opened(int value);
};

/// Sets a flag when the action's frame unwinds.
struct Unwound
{
    std::shared_ptr<bool> flag;
    // Runs on a normal end, on a throw and when a suspended frame is destroyed, so the flag says
    // that the frame has ended, not how.
    ~Unwound() { *flag = true; }
};

// The using declarations make the inherited functions callable from the tests. The start helpers
// all feed the same body(), so differences in outcome come from the way it was launched.
class ActionController : public Controller
{
public:
    using Controller::background;
    using Controller::closeOwnRoute;
    using Controller::closeOwnRouteAfter;
    using Controller::runAction;
    using Controller::runBackground;
    using Controller::runLatest;

    /// Awaits the gate, then keeps its value (or fails as told).
    bool start(Gate& gate, std::function<void(int)> then = {})
    {
        // The callback is captured by value because this call returns long before the gate opens.
        // The gate is captured by reference and has to outlive the wait. The result tells whether
        // the action was started at all.
        return runAction(QStringLiteral("test"), [this, &gate, then](Live live) { return body(gate, then, live); });
    }
    void startBackground(Gate& gate, std::function<void(int)> then = {})
    {
        // The options send a failure to a snackbar with this title, and the page's errorMessage()
        // stays empty.
        runBackground(QStringLiteral("background"), [this, &gate, then](Live live) { return body(gate, then, live); },
                      ActionOptions::snackbar(QStringLiteral("加载失败")));
    }
    void startLatest(Gate& gate)
    {
        runLatest(slot, QStringLiteral("latest"), [this, &gate](Live live) { return body(gate, {}, live); });
    }

    // Stays 0 until a run gets past its wait. Tests open their gates with other numbers, so 0
    // afterwards proves that nothing was written.
    int value = 0;
    /// Outlives the controller: the action's frame may unwind after it is gone.
    std::shared_ptr<bool> unwound = std::make_shared<bool>(false);
    // One slot for all startLatest() calls, so that these runs compete with each other.
    LatestSlot slot;

private:
    QCoro::Task<> body(Gate& gate, std::function<void(int)> then, Live live)
    {
        // Declared before the wait, so that it is already in the frame when a close ends the
        // action there.
        Unwound mark{unwound};
        // The wait goes through live() so that a closed controller ends it without a reply. The
        // lines below use members of this object and must not run after that.
        const int v = co_await live(gate.wait());
        value = v;
        // Comes after the value is stored, so a callback that throws still leaves the value set.
        if (then) then(v);
    }
};

TEST(ControllerActions, BusyWhileRunningAndASecondStartIsIgnored)
{
    ActionController c;
    Gate gate;
    EXPECT_TRUE(c.start(gate));
    EXPECT_TRUE(c.busy());
    // The refused start is dropped, not queued, and the first run goes on to deliver its 7.
    EXPECT_FALSE(c.start(gate));
    gate.open(7);
    EXPECT_EQ(c.value, 7);
    EXPECT_FALSE(c.busy());
}

TEST(ControllerActions, FailuresBecomeThePagesText)
{
    struct Case
    {
        std::function<void(int)> fail;
        const char* expected;
    };
    // An ActionFailure's text reaches the page as it is, while an AppError carries its prefix
    // along: "坏了" is shown as "Exception: 坏了".
    const Case cases[] = {
        {[](int) { throw ActionFailure(QStringLiteral("登录失败")); }, "登录失败"},
        {[](int) { throw AppError(QStringLiteral("坏了")); }, "Exception: 坏了"},
    };
    for (const Case& k : cases) {
        // A new controller for each case, so that a message left by the previous one cannot
        // satisfy the check.
        ActionController c;
        Gate gate;
        c.start(gate, k.fail);
        gate.open(1);
        EXPECT_EQ(c.errorMessage(), QString::fromUtf8(k.expected));
        EXPECT_FALSE(c.busy());
    }
}

TEST(ControllerActions, ClosingEndsTheActionAtOnceAndNothingIsWrittenLater)
{
    ActionController c;
    Gate gate;
    QSignalSpy busySpy(&c, &Controller::busyChanged);
    // A dynamic property that was never set reads as an invalid QVariant, so isValid() below tells
    // whether this callback ran.
    c.start(gate, [&c](int) { c.setProperty("touched", true); });
    // Closes the controller without deleting it, which is why its value and properties can still
    // be read below.
    c.registryDispose();
    ASSERT_TRUE(waitUntil([&] { return *c.unwound; }, 1s)) << "the action still waits after the close";
    gate.open(9); // the late reply
    spin(20ms);
    EXPECT_EQ(c.value, 0);
    EXPECT_FALSE(c.property("touched").isValid());
    EXPECT_EQ(busySpy.count(), 1) << "only the start raised the flag";
}

TEST(ControllerActions, ADeletedControllerIsNotTouched)
{
    auto c = std::make_unique<ActionController>();
    Gate gate;
    // The shared flag is copied out first, because the controller's own member cannot be read once
    // it is deleted.
    const std::shared_ptr<bool> unwound = c->unwound;
    c->start(gate);
    c.reset();
    // The action ends without waiting for the reply and without the controller.
    EXPECT_TRUE(waitUntil([&] { return *unwound; }, 1s));
    gate.open(3);
}

TEST(ControllerActions, BackgroundWorkRaisesNoFlagRunsSideBySideAndEndsWithTheController)
{
    // The history is shared by the whole process, and the exact comparison below would fail on
    // entries left by another test.
    Feedback::instance().clearHistory();
    ActionController c;
    Gate first;
    Gate second;
    c.startBackground(first);
    c.startBackground(second, [](int) { throw AppError(QStringLiteral("坏了")); });
    EXPECT_FALSE(c.busy());
    // The action now waits on the same gate as the first background run. That gate is never opened
    // here, so both are still waiting when the controller closes.
    EXPECT_TRUE(c.start(first)) << "an action still starts beside it";
    second.open(2);
    EXPECT_EQ(Feedback::instance().snackbarHistory(),
              (QList<QPair<QString, QString>>{{QStringLiteral("加载失败"), QStringLiteral("Exception: 坏了")}}));
    EXPECT_TRUE(c.errorMessage().isEmpty());

    Gate late;
    c.startBackground(late, [&c](int) { c.setProperty("touched", true); });
    c.registryDispose();
    late.open(5);
    EXPECT_FALSE(c.property("touched").isValid());
}

TEST(ControllerActions, AnAwaitedBackgroundRunEndsAfterItsReportAndWithTheClose)
{
    Feedback::instance().clearHistory();
    auto c = std::make_unique<ActionController>();
    // The co_return is never reached, but it makes the lambda a coroutine. Without it the throw
    // would happen in the call itself, before there is a task to await.
    const auto failing = [](Live live) -> QCoro::Task<> {
        live.check();
        throw AppError(QStringLiteral("坏了"));
        co_return;
    };
    // The wait returns normally although the run threw: the failure ends up in the report and is
    // not passed on to the awaiting code.
    awaitTask(c->background(QStringLiteral("failing"), failing,
                            ActionOptions::snackbar(QStringLiteral("加载失败"))));
    EXPECT_EQ(Feedback::instance().snackbarHistory().size(), 1) << "reported before the wait ends";
    EXPECT_FALSE(c->busy());

    // A run whose controller goes while it waits ends without its reply.
    Gate gate;
    bool ended = false;
    // The pointers are passed as parameters, which are copied into the coroutine's frame. Captures
    // would live in the lambda object, which is gone after this statement while the coroutine
    // still waits.
    runDetached(
        [](ActionController* c, Gate* gate, bool* ended) -> QCoro::Task<> {
            co_await c->background(QStringLiteral("waiting"), [gate, c](Live live) -> QCoro::Task<> {
                c->value = co_await live(gate->wait());
            });
            *ended = true;
        }(c.get(), &gate, &ended),
        QStringLiteral("awaited"));
    c.reset();
    EXPECT_TRUE(waitUntil([&] { return ended; }, 1s));
    gate.open(4);
}

TEST(ControllerActions, OnlyTheLatestRunWrites)
{
    ActionController c;
    Gate first;
    Gate second;
    c.startLatest(first);
    c.startLatest(second);
    // The newer run finishes first. If the older one could still write, its 1 would replace the 2
    // when its gate opens next.
    second.open(2);
    first.open(1); // lost the race
    spin(10ms);
    EXPECT_EQ(c.value, 2);
    EXPECT_FALSE(c.busy());
}

class OwnRouteTest : public ::testing::Test
{
protected:
    // Member initialisers run before this body, so the manual clock is registered before the
    // router gets its first page.
    OwnRouteTest()
    {
        // Nothing is built until the first find(). "/home" and "/form" both bind this type, and a
        // controller that already exists is kept, so the two pages can share one.
        auto bind = [](ServiceRegistry& reg, const RouteContext&) {
            reg.lazyPut<ActionController>([] { return std::make_unique<ActionController>(); });
        };
        // The page gets its controller as a property, as the app's routes hand it.
        auto handOver = [](ServiceRegistry& reg, const RouteContext&) {
            return QVariantMap{{"controller", QVariant::fromValue(static_cast<QObject*>(reg.find<ActionController>()))}};
        };
        // Of the three, "/form" alone hands its page the controller. "/terms" binds nothing and
        // serves as a page to put on top.
        router().setRoutes({{"/home", {}, {bind}, Transition::Default, {}},
                            {"/form", {}, {bind}, Transition::Default, handOver},
                            {"/terms", {}, {}, Transition::Default, {}}});
        router().push("/home");
    }
    ~OwnRouteTest() override
    {
        // The router is reset while the clock is still registered, since a delayed close may still
        // depend on it. The clock was put in as permanent, so it is removed by hand.
        router().reset();
        ServiceRegistry::instance().remove<ManualClock>();
    }
    static Router& router() { return Router::instance(); }

    void openForm()
    {
        router().push("/form");
        form = ServiceRegistry::instance().find<ActionController>();
    }
    /// Page faults reported since the start, which fail a test unless tolerated.
    static QStringList faults()
    {
        // The clear drops all recorded warnings, not just the matching ones, so each call starts a
        // new count.
        QStringList found = test::qmlWarnings().filter("closed no page");
        test::clearQmlWarnings();
        return found;
    }

    // Becomes null when the controller is deleted, which lets a test ask whether it went with its
    // page.
    QPointer<ActionController> form;
    /// The delayed closes' time: the test says when it has passed, so that
    /// a stalled machine cannot let it pass between two of its steps.
    ManualClock* clock = ServiceRegistry::instance().putPermanent(std::make_unique<ManualClock>());
};

TEST_F(OwnRouteTest, ClosesItsOwnRouteOnlyWhileItIsOnTopAndSaysSoWhenItCannot)
{
    openForm();
    router().push("/terms");
    {
        test::ToleratedQmlWarnings tolerated;
        form->closeOwnRoute();
        EXPECT_EQ(router().stackNames(), (QStringList{"/home", "/form", "/terms"}));
        const QStringList reported = faults();
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported[0].endsWith("closed no page: its page \"/form\" is under \"/terms\"")) << reported[0].toStdString();
    }
    router().back();
    form->closeOwnRoute();
    EXPECT_EQ(router().stackNames(), QStringList{"/home"});
}

TEST_F(OwnRouteTest, ThePageThatShowsItIsItsRouteWhereverItWasBuilt)
{
    // Built while "/home" was on top: the registry gives it to "/home".
    const ServiceRegistry::RouteId home = router().topRouteId();
    // This first find() builds the controller, which ties it to "/home". The later push of "/form"
    // finds it there and shows it, so ownerRoute() and ownRoute() differ from then on, and the
    // close has to follow the latter.
    ActionController* early = ServiceRegistry::instance().find<ActionController>();
    openForm();
    ASSERT_EQ(form.data(), early);
    EXPECT_EQ(form->ownerRoute(), home);
    EXPECT_EQ(form->ownRoute(), router().topRouteId());
    form->closeOwnRoute(true);
    EXPECT_EQ(router().stackNames(), QStringList{"/home"});
    EXPECT_TRUE(faults().isEmpty());
}

TEST_F(OwnRouteTest, TheSamePageOpenedTwiceClosesBothAndBothOpenersGetTheResult)
{
    // Each task finishes when its page closes, so both are kept and awaited after the close.
    // Awaiting one here would block the test.
    auto first = router().toNamed("/form");
    auto second = router().toNamed("/form");
    form = ServiceRegistry::instance().find<ActionController>();
    form->closeOwnRoute(QStringLiteral("done"));
    EXPECT_EQ(router().stackNames(), QStringList{"/home"});
    EXPECT_EQ(awaitTask(std::move(second)), QVariant(QStringLiteral("done")));
    EXPECT_EQ(awaitTask(std::move(first)), QVariant(QStringLiteral("done")));
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); }, 1s));
}

TEST_F(OwnRouteTest, APageClosingAfterADelayTakesNoSecondPressMeanwhile)
{
    openForm();
    Gate gate;
    ASSERT_TRUE(form->start(gate, [this](int) { form->closeOwnRouteAfter(50ms); }));
    gate.open(1);
    EXPECT_TRUE(form->isLeaving());
    EXPECT_TRUE(form->busy()) << "the action's flag stays up until the page has gone";
    EXPECT_FALSE(form->start(gate)) << "a second press starts nothing";
    // One millisecond short of the 50 asked for, so the page has to be there still. The next step
    // makes it exactly 50.
    clock->advance(49ms);
    EXPECT_EQ(router().stackNames(), (QStringList{"/home", "/form"}));
    clock->advance(1ms);
    EXPECT_TRUE(waitUntil([] { return router().stackNames() == QStringList{"/home"}; }, 2s));
    EXPECT_TRUE(faults().isEmpty());
}

TEST_F(OwnRouteTest, ADelayedCloseThatFindsAnotherPageOnTopLeavesThePageUsable)
{
    openForm();
    Gate gate;
    ASSERT_TRUE(form->start(gate, [this](int) { form->closeOwnRouteAfter(50ms); }));
    gate.open(1);
    router().push("/terms");
    {
        test::ToleratedQmlWarnings tolerated;
        // The full delay passes while "/terms" covers the page. The close gives up with one
        // warning, and both the leaving state and the busy flag are taken back.
        clock->advance(50ms);
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitUntil([&] { return !form->isLeaving(); }, 2s));
        EXPECT_EQ(faults().size(), 1);
    }
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(router().stackNames(), (QStringList{"/home", "/form", "/terms"}));
    router().back();
    EXPECT_TRUE(form->start(gate)) << "the page stayed, so it takes a press again";
}

TEST_F(OwnRouteTest, AfterTheUserLeftNothingElseClosesAndNothingIsReported)
{
    openForm();
    ActionController* c = form;
    router().back();
    router().push("/terms");
    // The controller may or may not have been deleted by now. If it is still there, its page has
    // gone, and the close must neither take "/terms" instead nor report a fault.
    if (form) c->closeOwnRoute();
    EXPECT_EQ(router().stackNames(), (QStringList{"/home", "/terms"}));
    EXPECT_TRUE(faults().isEmpty());
}

} // namespace

#include "controller_actions_test.moc"
