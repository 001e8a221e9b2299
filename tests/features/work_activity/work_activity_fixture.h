#pragma once

#include "features/auth/auth_fixture.h"
#include "platform/http/api_client.h"
#include "platform/i18n/translations.h"
#include "repositories/file_repository.h"
#include "repositories/upload_credentials.h"

#include "support/loopback_network_access_manager.h"
#include "support/object_store_server.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale::test {

/// The organiser's activity pages in the whole app, signed in as user 7
/// acting for organisation 34, with uploads going to the signature-checking
/// object store.
class WorkActivityTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.listen());
        store.addAccount({upload::kKeyId, upload::kSecret, upload::kToken, upload::kRegion});
        // Registered before start-up, which keeps it: uploads reach the loopback store.
        uploadConfig = std::make_unique<AppConfig>(server.baseUrl(), server.baseUrl(), chatSocketUrl,
                                                   server.baseUrl() + "/im", QStringLiteral("http://127.0.0.1:9/oss"));
        ApiClient::Settings quiet;
        quiet.logExchanges = false;
        uploadApi = std::make_unique<ApiClient>(*uploadConfig, quiet);
        FileRepository::Settings settings;
        settings.retryDelay = 10ms;
        ServiceRegistry::instance().putPermanent(std::make_unique<FileRepository>(
            *uploadApi, *uploadConfig, settings, std::make_shared<LoopbackNetworkAccessManager>(store.port())));
        server.on("GET", "/oss/acs/sts", envelope(upload::credentialJson("/covers")));

        serveSignIn();
        server.on("GET", "/contents/recommendations", envelope(pageOf({})));
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        actForOrganisation();
        server.clearRequests();
        Feedback::instance().hideSnackbar();
        Feedback::instance().clearHistory();
    }

    void actForOrganisation()
    {
        organisation = switchToSampleOrganisation(organisationSubtype);
        ASSERT_TRUE(organisation.has_value());
    }

    /// Back to user 7's personal account, with the requests so far forgotten.
    void actForPersonalAccount()
    {
        server.on("POST", "/switchId", envelope(QJsonObject{{"token", userToken("personal")}}));
        std::optional<Account> personal;
        for (const Account& a : session().accounts())
            if (a.type == u"personal") personal = a;
        ASSERT_TRUE(personal.has_value());
        ASSERT_TRUE(awaitTask(session().switchAccount(*personal)));
        ASSERT_TRUE(waitUntil([&] { return !session().isTenant(); }, 3s));
        server.clearRequests();
        Feedback::instance().clearHistory();
    }

    void open(const QString& route, const QVariant& argument = {})
    {
        Router::instance().push(route, argument);
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route && page(); }, 3s))
            << currentRoute();
        settle();
    }

    template <typename T> T& controllerOf() const { return *ServiceRegistry::instance().find<T>(); }

    /// Every snackbar so far as "title|text".
    static QStringList snackbars()
    {
        QStringList out;
        for (const auto& [title, text] : Feedback::instance().snackbarHistory())
            out << title + "|" + text;
        return out;
    }

    /// The visible item with this name anywhere in the window (popups included).
    QQuickItem* shownItem(const QString& name) const
    {
        QList<QQuickItem*> found;
        collect(app->window()->contentItem(), name, found);
        for (QQuickItem* i : found) {
            if (i->isVisible()) return i;
        }
        return nullptr;
    }
    static void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out)
    {
        if (!root) return;
        if (root->objectName() == name) out << root;
        for (QQuickItem* child : root->childItems())
            collect(child, name, out);
    }
    /// The open dialog once it has opened: it stands within the window with
    /// its actions, its body is longer than the room it has, and the keys
    /// scroll that body to its very end.
    void expectDialogBodyScrolls()
    {
        QQuickItem* body = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (body = shownItem("dialogBody")) != nullptr; }, 3s));
        spin(300ms); // the opening transition
        QQuickItem* face = shownItem("dialogFace");
        QQuickItem* confirm = shownItem("dialogConfirm");
        ASSERT_TRUE(face && confirm);
        const auto box = [](QQuickItem* i) { return i->mapRectToScene(i->boundingRect()); };
        EXPECT_TRUE(QRectF(QPointF(0, 0), app->window()->size()).contains(box(face))) << box(face).height();
        EXPECT_TRUE(box(face).contains(box(confirm))) << "the actions stay on view";
        EXPECT_GT(body->property("contentHeight").toReal(), body->height());
        EXPECT_EQ(body->property("contentY").toReal(), 0);
        QTest::keyClick(app->window(), Qt::Key_End);
        EXPECT_DOUBLE_EQ(body->property("contentY").toReal(),
                         body->property("contentHeight").toReal() - body->height());
    }
    void click(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        scrollIntoView(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }

    ObjectStoreServer store{upload::kEndpoint};
    std::unique_ptr<AppConfig> uploadConfig;
    std::unique_ptr<ApiClient> uploadApi;
    std::optional<Account> organisation;
    /// The subtype of the organisation the tests act for.
    QString organisationSubtype = QStringLiteral("GROUP");
};

} // namespace nestvale::test
