#pragma once

#include "config/app_config.h"
#include "my_app.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "platform/registry/service_registry.h"
#include "platform/secrets/secret_store.h"
#include "platform/time/clock.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/im_service.h"
#include "startup.h"

#include "support/async.h"
#include "support/jwt.h"
#include "support/secret_stores.h"
#include "support/rest_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace nestvale::test {

using namespace std::chrono_literals;

/// A personal token of user 7 named `name` (in "jti"), valid for an hour.
inline QString userToken(const QString& name)
{
    return jwt({{"jti", name},
                {"id_type", "USER"},
                {"user_id", 7},
                {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
}

/// The name ("jti") of the token a request carried; "guest" without one.
inline QString bearerName(const RecordedRequest& r)
{
    const QByteArray auth = r.header("Authorization");
    if (auth.isEmpty()) return QStringLiteral("guest");
    const QList<QByteArray> parts = auth.mid(7).split('.');
    if (parts.size() != 3) return QStringLiteral("?");
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding))
        .object()
        .value("jti")
        .toString(QStringLiteral("?"));
}

/// The whole app, started as at a real start, against one loopback server
/// that stands for both REST bases, on a manual clock, with a database file
/// of its own. Pages are driven through their items: fields by their text,
/// buttons by mouse clicks on the window.
class AppPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serveSignIn();
        launch(QStringLiteral("/selection"));
    }

    void TearDown() override { shutDown(); }

    /// Start-up with our configuration, database and clock registered first
    /// (start-up keeps what is registered already), then the root view.
    void launch(const QString& route, std::shared_ptr<SecretStore> secrets = {})
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.putPermanent(std::make_unique<AppConfig>(
            server.baseUrl(), server.baseUrl(), chatSocketUrl,
            server.baseUrl() + "/im", QStringLiteral("http://127.0.0.1:9/oss")));
        AppDatabase::Options options;
        options.filePath = dir.filePath(QStringLiteral("nestvale_db.sqlite"));
        options.secretStore = secrets ? secrets : std::make_shared<MemorySecretStore>();
        registry.putPermanent(std::make_unique<AppDatabase>(options));
        clock = registry.putPermanent(std::make_unique<ManualClock>());
        awaitTask(startUp(registry));

        Feedback::instance().dismissAll();
        Feedback::instance().clearHistory();
        app = std::make_unique<MyApp>(route, std::nullopt);
        Router::instance().setAnimationsEnabled(false);
        app->build();
        app->window()->resize(420, 820);
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route && page(); }, 5s));
        settle();
    }

    void shutDown()
    {
        Feedback::instance().dismissAll();
        app.reset();
        // What the chat's frames started is stored before the database and
        // the repositories it uses go with the registry.
        if (auto* chat = ServiceRegistry::instance().tryFind<IMService>()) {
            chat->close();
            EXPECT_TRUE(waitUntil([&] { return !chat->servicesFinishing(); }, 5s))
                << "an ended chat service did not finish";
        }
        ServiceRegistry::instance().clear();
        clock = nullptr;
    }

    // --- the server ---------------------------------------------------------------

    /// Sign-in and the session start for user 7: "/login" answers the token
    /// "signed-in", and the session finds the user and no organisation.
    void serveSignIn(const QString& status = QStringLiteral("NORMAL"))
    {
        server.on("POST", "/login", envelope(QJsonObject{{"token", userToken("signed-in")}}));
        serveUser(status);
        server.on("POST", "/switchId", envelope(QJsonObject{{"token", userToken("personal")}}));
        server.on("GET", "/personal/user/tenants", envelope(pageOf({})));
        server.on("POST", "/system/captchas", envelope());
    }
    void serveUser(const QString& status)
    {
        server.on("GET", "/personal/user/infos",
                  envelope(QJsonObject{{"id", 7}, {"nickname", "阿明"}, {"status", status}}));
    }

    /// The JSON bodies of the requests to one path, in order.
    QList<QJsonObject> bodiesTo(const QByteArray& method, const QString& path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest& r : server.requestsTo(method, path))
            out << r.json().toObject();
        return out;
    }

    // --- the pages ----------------------------------------------------------------

    QQuickItem* page() const { return Router::instance().currentPage(); }

    /// The item of the current page with this object name; fails the test when none.
    QQuickItem* item(const QString& name) const
    {
        // Rows are made on the frame after their data arrives, which on a
        // loaded machine can come late: give it that frame.
        QQuickItem* found = nullptr;
        waitUntil([&] { return (found = findItem(page(), name)) != nullptr; }, 2s);
        EXPECT_NE(found, nullptr) << "no item " << name.toStdString() << " on " << currentRoute();
        return found;
    }
    static QQuickItem* findItem(QQuickItem* root, const QString& name)
    {
        if (!root) return nullptr;
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* hit = findItem(child, name)) return hit;
        }
        for (QQuickItem* child : root->findChildren<QQuickItem*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QQuickItem* hit = findItem(child, name)) return hit;
        }
        return nullptr;
    }

    static std::string currentRoute() { return Router::instance().currentRoute().toStdString(); }

    /// Types into a field: sets its text as typing would leave it.
    void type(const QString& field, const QString& text)
    {
        QQuickItem* f = item(field);
        ASSERT_NE(f, nullptr);
        f->setProperty("text", text);
    }
    QString textOf(const QString& name) const
    {
        QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    bool isShown(const QString& name) const
    {
        QQuickItem* i = findItem(page(), name);
        return i && i->isVisible() && i->opacity() > 0;
    }
    bool isEnabled(const QString& name) const
    {
        QQuickItem* i = item(name);
        return i && i->isEnabled();
    }

    /// A mouse click in the middle of the item, after scrolling it into view.
    void tap(const QString& name)
    {
        // Where the item is drawn: a layout still to come (rows just added,
        // texts just changed) moves it on the next frame.
        waitForFrame();
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible()) << name.toStdString() << " is hidden";
        scrollIntoView(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }

    /// An item of an open dialog or sheet, which lie outside the page.
    QQuickItem* overlayItem(const QString& name) const
    {
        return findItem(app->window()->contentItem(), name);
    }
    /// The object name of the item that has the keyboard; empty when none.
    QString focusedName() const
    {
        const QQuickItem* focus = app->window()->activeFocusItem();
        return focus ? focus->objectName() : QString();
    }
    /// A mouse click in the middle of a dialog's or sheet's item once it shows.
    void tapOverlay(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return overlayItem(name) && overlayItem(name)->isVisible(); }, 3s))
            << name.toStdString();
        QQuickItem* target = overlayItem(name);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }

    /// Moves the nearest flickable so that the item is on screen.
    void scrollIntoView(QQuickItem* target)
    {
        for (QQuickItem* p = target->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable")) continue;
            auto* content = p->property("contentItem").value<QQuickItem*>();
            if (!content) return;
            const QPointF middle = target->mapToItem(content, QPointF(target->width() / 2, target->height() / 2));
            // A list's content starts at its origin (above 0 with a header).
            const qreal top = p->property("originY").toReal();
            const qreal maxY = top + std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", std::clamp<qreal>(middle.y() - p->height() / 2, top, maxY));
            // A sideways list (a tab bar) scrolls along its row.
            const qreal left = p->property("originX").toReal();
            const qreal contentWidth = p->property("contentWidth").toReal();
            if (contentWidth > p->width()) {
                const qreal maxX = left + contentWidth - p->width();
                p->setProperty("contentX", std::clamp<qreal>(middle.x() - p->width() / 2, left, maxX));
            }
            settle();
            return;
        }
    }

    /// Lets bindings, layouts and a frame happen.
    void settle() { spin(30ms); }
    /// Waits until the window has drawn a frame, before which the layouts
    /// still to come have run; false when none came in time.
    bool waitForFrame(std::chrono::milliseconds timeout = 3s)
    {
        QSignalSpy drawn(app->window(), &QQuickWindow::frameSwapped);
        app->window()->update();
        return waitUntil([&] { return !drawn.isEmpty(); }, timeout);
    }
    /// Picks an entry of a combo box as a user would.
    void choose(const QString& combo, int index)
    {
        QQuickItem* box = item(combo);
        ASSERT_NE(box, nullptr);
        box->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
        settle();
    }
    /// Waits for the page's error line to show a text.
    bool waitForError()
    {
        return waitUntil([&] { return !textOf("errorLine").isEmpty(); }, 5s);
    }


    /// Moves the manual clock on, a second at a time.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i)
            clock->advance(1s);
        settle();
    }

    /// The only open dialog; fails the test when there is not exactly one.
    Feedback::Request dialog() const
    {
        const auto open = Feedback::instance().openRequests();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? Feedback::Request{} : open.front();
    }

    /// Answers the open dialog and waits until it has gone from the window.
    void answerDialog(bool confirm)
    {
        Feedback::instance().answer(dialog().id, confirm);
        waitForPopupsToClose();
    }

    /// Waits until no popup (dialog, sheet, file dialog) is visible: a modal
    /// one takes the taps until it has gone.
    void waitForPopupsToClose()
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto objects = app->window()->findChildren<QObject*>();
                return std::none_of(objects.begin(), objects.end(), [](QObject* o) {
                    return o->inherits("QQuickPopup") && o->property("visible").toBool();
                });
            },
            3s));
        settle();
    }

    AuthService& session() const { return *ServiceRegistry::instance().find<AuthService>(); }

    /// Switches the signed-in user 7 to the organisation 34 ("街坊会", GROUP
    /// unless `subtype` says otherwise, "会长") as the account switcher would,
    /// and waits for the dashboard. Returns the organisation's account.
    std::optional<Account> switchToSampleOrganisation(const QString& subtype = QStringLiteral("GROUP"))
    {
        server.on("GET", "/personal/user/tenants",
                  envelope(pageOf({QJsonObject{{"id", 34},
                                               {"tenantName", "街坊会"},
                                               {"summary", "简介"},
                                               {"subtype", subtype},
                                               {"roleName", "会长"}}})));
        const QString token = jwt({{"jti", "tenant-34"},
                                   {"id_type", "TENANT"},
                                   {"user_id", 7},
                                   {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
        server.on("POST", "/switchId", envelope(QJsonObject{{"token", token}}));
        server.on("GET", "/tenant/verifications", envelope(QJsonArray{}));
        server.on("GET", "/personal/tenant/infos", envelope(QJsonObject{{"positions", QJsonArray{}}}));
        awaitTask(session().refreshAccounts());
        std::optional<Account> organisation;
        for (const Account& a : session().accounts()) {
            if (a.type == "business" && a.accountId == "34") organisation = a;
        }
        if (!organisation) {
            ADD_FAILURE() << "the organisation is not among the accounts";
            return std::nullopt;
        }
        if (!awaitTask(session().switchAccount(*organisation))) {
            ADD_FAILURE() << "the switch failed";
            return std::nullopt;
        }
        EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
        return organisation;
    }

    /// The chat WebSocket address; nothing listens there unless a test sets it.
    QString chatSocketUrl = QStringLiteral("ws://127.0.0.1:9/ws");
    QTemporaryDir dir;
    RestServer server;
    ManualClock* clock = nullptr;
    std::unique_ptr<MyApp> app;
};

} // namespace nestvale::test
