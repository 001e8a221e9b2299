// The sign-in guard: what it answers, the dialog it opens for a guest, and
// that dialog as the overlay shows it.
#include "services/auth_guard_service.h"

#include "config/app_config.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "repositories/auth_repository.h"
#include "repositories/tenant_repository.h"
#include "platform/http/api_client.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include "session_fixture.h"
#include "support/async.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

class AuthGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        Router::instance().reset();
        Router::instance().setRoutes({bareRoute("/home"), bareRoute("/selection")});
        Router::instance().offAll("/home");
        Feedback::instance().dismissAll();
    }
    void TearDown() override
    {
        Feedback::instance().dismissAll();
        session.reset();
        Router::instance().reset();
        AuthService::clear();
    }
    /// A session service that touches neither network nor disk here.
    AuthService& makeSession()
    {
        AppDatabase::Options options;
        options.filePath = dir.filePath("unused.sqlite");
        database = std::make_unique<AppDatabase>(options);
        session = std::make_unique<AuthService>(auth, tenants, *database);
        return *session;
    }
    static std::optional<Feedback::Request> openDialog()
    {
        const auto open = Feedback::instance().openRequests();
        if (open.size() != 1) return std::nullopt;
        return open.front();
    }

    QTemporaryDir dir;
    ApiClient api{AppConfig("http://127.0.0.1:9", "http://127.0.0.1:9", "ws://127.0.0.1:9",
                            "http://127.0.0.1:9", "http://127.0.0.1:9")};
    AuthRepository auth{api};
    TenantRepository tenants{api};
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<AuthService> session;
    AuthGuardService guard;
};

TEST_F(AuthGuardTest, ATokenLetsTheActionThroughWithoutADialog)
{
    AuthService& s = makeSession();
    EXPECT_FALSE(guard.requireAuth());
    Feedback::instance().dismissAll();

    // The sign-in flow holds the token before any account exists.
    s.setToken(QStringLiteral("a-token"));
    EXPECT_TRUE(guard.requireAuth());
    spin(20ms);
    EXPECT_TRUE(Feedback::instance().openRequests().empty());
}

TEST_F(AuthGuardTest, AGuestGetsTheSignInDialogAndItsConfirmOpensTheEntryPage)
{
    struct Case
    {
        const char* name;
        bool confirm;
        QStringList stack;
    };
    const QList<Case> cases{
        {"前往登录", true, {"/home", "/selection"}},
        {"取消", false, {"/home"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Router::instance().offAll("/home");
        EXPECT_FALSE(guard.requireAuth()); // at once, the dialog still open
        const std::optional<Feedback::Request> dialog = openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title, "需要登录");
        EXPECT_EQ(dialog->message, "此功能需要登录后才能使用，是否立即登录？");
        EXPECT_EQ(dialog->cancelText, "取消");
        EXPECT_EQ(dialog->confirmText, "前往登录");
        EXPECT_FALSE(dialog->dismissible);
        EXPECT_EQ(Router::instance().stackNames(), QStringList{"/home"});

        Feedback::instance().answer(dialog->id, c.confirm);
        spin(20ms);
        EXPECT_EQ(Router::instance().stackNames(), c.stack);
        EXPECT_TRUE(Feedback::instance().openRequests().empty());
    }
}

/// The overlay in a window of its own.
class GuardDialogTest : public AuthGuardTest
{
protected:
    void SetUp() override
    {
        AuthGuardTest::SetUp();
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Nestvale
            ApplicationWindow {
                width: 400; height: 600; visible: true
                FeedbackOverlay { anchors.fill: parent }
            }
        )");
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    /// The visible button with this text, popups included.
    QQuickItem* button(const QString& text) const
    {
        for (QQuickItem* item : window->findChildren<QQuickItem*>()) {
            if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text &&
                item->isVisible())
                return item;
        }
        return nullptr;
    }
    void tap(QQuickItem* item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST_F(GuardDialogTest, ATapBesideTheDialogLeavesItOpenAndItsConfirmOpensTheEntryPage)
{
    EXPECT_FALSE(guard.requireAuth());
    ASSERT_TRUE(waitUntil([&] { return button("前往登录") != nullptr; }, 2s));

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
    spin(300ms);
    EXPECT_EQ(Feedback::instance().openRequests().size(), 1u);
    ASSERT_NE(button("前往登录"), nullptr);
    EXPECT_EQ(Router::instance().stackNames(), QStringList{"/home"});

    tap(button("前往登录"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/selection"; }, 2s));
    EXPECT_EQ(Router::instance().stackNames(), (QStringList{"/home", "/selection"}));
    EXPECT_TRUE(Feedback::instance().openRequests().empty());

    // An ordinary dialog still gives way to a tap beside it.
    auto answer = Feedback::instance().confirm("提示", "确定？", "取消", "确定");
    ASSERT_TRUE(waitUntil([&] { return button("确定") != nullptr; }, 2s));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(awaitTask(std::move(answer), 2s));
}

} // namespace
