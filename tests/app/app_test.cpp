// The app as a whole: start-up, the root view, the overlays and the
// window's own dialogs. The route table has a test of its own.
#include "features/splash/splash_controller.h"
#include "models/user_profile.h"
#include "app_fixture.h"
#include "platform/feedback/feedback.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/router.h"
#include "routes.h"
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

using test::AppTest;

TEST_F(AppTest, OpensOnSplashAndMovesToTheDashboardOnce)
{
    int replacements = 0;
    // Connected before build(), or the replacement that shows the initial route would be missed
    // and the count would end at 1.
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
    // The dashboard has already been reached; this extra time gives a second, unwanted move the
    // chance to happen before the stack and the count are checked.
    test::spin(700ms);
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/dashboard"});
    EXPECT_EQ(replacements, 2); // the initial route, then the dashboard
    // The handler holds a reference to a local counter, so it must not stay connected to the
    // shared router after the test returns. The null receiver drops every connection to this
    // signal.
    QObject::disconnect(&Router::instance(), &Router::replaceAllRequested, nullptr, nullptr);
}

TEST_F(AppTest, PageAnimatingOutStillReadsItsControllerWithoutWarnings)
{
    build(QStringLiteral("/dashboard"));
    // This has to follow build(), which turns animations off; without them there would be no slide
    // during which the page could read its closed controller.
    Router::instance().setAnimationsEnabled(true);
    ASSERT_TRUE(Router::instance().push(QStringLiteral("/terms")));
    test::spin(400ms);
    // The QPointer becomes null when the page is destroyed, which is how the wait below learns
    // that the slide is over.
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
    // Weak pointers only watch the controllers: they keep nothing alive and turn null on
    // destruction.
    std::vector<QPointer<QObject>> built;
    for (const auto& o : ServiceRegistry::instance().instancesOwnedBy(Router::instance().topRouteId())) {
        if (o.object)
            built.emplace_back(o.object);
    }
    // std::all_of is true for an empty range, so without this check the test would pass having
    // watched nothing.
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
    // Starts at a value that the expected transition does not have, so a push that never emits the
    // signal fails the comparison below.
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
    // The router is shared between tests, so the regular table goes back in place of the one with
    // the extra route.
    Router::instance().setRoutes(AppRoutes::routes());
}

TEST_F(AppTest, FeedbackAnswersThroughItsAwaitables)
{
    build(QStringLiteral("/dashboard"));
    Feedback& feedback = Feedback::instance();
    auto confirmed = feedback.confirm("提示", "確定？", "取消", "確定");
    ASSERT_EQ(feedback.openRequests().size(), 1u);
    const int dialogId = feedback.openRequests().front().id;
    // The answer comes from a timer because awaitTask() holds this function until the task ends;
    // the reference captures stay valid for the same reason.
    QTimer::singleShot(10, [&] { feedback.answer(dialogId, true); });
    EXPECT_TRUE(test::awaitTask(std::move(confirmed)));

    auto chosen = feedback.bottomSheet("", {"資訊", "商品", "問卷"});
    const int sheetId = feedback.openRequests().front().id;
    QTimer::singleShot(10, [&] { feedback.answer(sheetId, 2); });
    // The answer is the zero-based index of the choice, so 2 means the third entry, "問卷".
    EXPECT_EQ(test::awaitTask(std::move(chosen)), 2);

    auto dismissed = feedback.confirm("提示", "?", "取消", "確定");
    QTimer::singleShot(10, [&] { feedback.dismissAll(); });
    // Dismissing a confirmation counts as declining it: the caller gets false, and the request
    // leaves the open list.
    EXPECT_FALSE(test::awaitTask(std::move(dismissed)));
    EXPECT_TRUE(feedback.openRequests().empty());

    // Emptied first so that the history size of 1 checked below can only come from the snackbar
    // shown next.
    feedback.clearHistory();
    feedback.showSnackbar("錯誤", "操作失敗");
    EXPECT_TRUE(feedback.snackbarVisible());
    ASSERT_EQ(feedback.snackbarHistory().size(), 1);
    EXPECT_EQ(feedback.snackbarHistory()[0].second, QString::fromUtf8("操作失敗"));
    // The overlay in the window (built after the first frame) shows the C++ instance's snackbar.
    QQuickItem* snackbar = nullptr;
    EXPECT_TRUE(test::waitUntil([&] {
        snackbar = app->window()->findChild<QQuickItem*>("snackbar");
        return snackbar && snackbar->isVisible();
    }, 2s));
    ASSERT_NE(snackbar, nullptr);
    // At the top unless asked for the bottom; an error one is red.
    const qreal half = app->window()->height() / 2.0;
    EXPECT_LT(snackbar->y(), half);
    EXPECT_NE(snackbar->property("color").value<QColor>(), QColor(u"#b3261e"_s));
    // The same QML item is reused for the second snackbar, so the pointer found above now has to
    // report the new place and colour.
    feedback.showSnackbar("错误", "加载编辑数据失败，请重试。", Feedback::SnackbarPlace::Bottom,
                          Feedback::SnackbarStyle::Error);
    test::spin(20ms);
    EXPECT_GT(snackbar->y(), half);
    EXPECT_EQ(snackbar->property("color").value<QColor>(), QColor(u"#b3261e"_s));
}

TEST_F(AppTest, AnOverlayAskedForBeforeTheLayerIsBuiltShowsOnceItIs)
{
    build(QStringLiteral("/dashboard"));
    Feedback& feedback = Feedback::instance();
    // No events may be processed between build() and this check, or the first frame could already
    // have created the layer.
    ASSERT_EQ(app->window()->findChild<QObject*>(QStringLiteral("promptDialog")), nullptr)
        << "the layer comes after the first frame";
    auto typed = feedback.prompt("舉報", "原因", "取消", "確定");
    QObject* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = app->window()->findChild<QObject*>(QStringLiteral("promptDialog"));
        return dialog && dialog->property("visible").toBool();
    }, 2s));
    EXPECT_EQ(dialog->property("title").toString(), QString::fromUtf8("舉報"));
    feedback.dismissAll();
    // A dismissed prompt yields no value at all, which a caller can tell apart from a text left
    // empty.
    EXPECT_FALSE(test::awaitTask(std::move(typed), 2s).has_value());
}

TEST_F(AppTest, TheWindowOpensTheFileDialogThatThePickerAsksFor)
{
    build(QStringLiteral("/dashboard"));
    test::spin(50ms);
    // The task is kept, not awaited, because it cannot finish until the dialog found below is
    // answered.
    auto task = MediaPicker::instance().pickVideo(QStringLiteral("Video"));
    QObject* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = app->window()->findChild<QObject*>(QStringLiteral("mediaFileDialog"));
        return dialog && dialog->property("visible").toBool();
    }, 2s));
    // Rejecting the dialog by method name stands for the user closing it; the pending task then
    // ends with its cancelled flag set.
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(test::awaitTask(std::move(task), 2s).cancelled);
}

} // namespace
