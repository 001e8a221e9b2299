#pragma once

#include "features/auth/auth_fixture.h"
#include "platform/http/api_client.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "route_names.h"

#include "repositories/upload_credentials.h"
#include "support/loopback_network_access_manager.h"
#include "support/object_store_server.h"

#include <QImage>
#include <QJsonArray>
#include <QTimer>

namespace nestvale::test {

/// The app on the dashboard of a signed-in user, with uploads going to a
/// loopback object store whose credentials the REST server hands out per
/// upload kind, a one-level region tree, and a way to open a page and keep
/// the wait for its result.
class RegistrationPagesTest : public AppPagesTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(objectStore.listen());
        objectStore.addAccount({upload::kKeyId, upload::kSecret, upload::kToken, upload::kRegion});
        transport = std::make_shared<LoopbackNetworkAccessManager>(objectStore.port());
        ApiClient::Settings settings;
        settings.logExchanges = false;
        uploadApi = std::make_unique<ApiClient>(config(), settings);
        FileRepository::Settings uploads;
        uploads.retryDelay = std::chrono::milliseconds(20);
        ServiceRegistry::instance().putPermanent(
            std::make_unique<FileRepository>(*uploadApi, *uploadConfig, uploads, transport));

        serveSignIn();
        server.on("GET", "/oss/acs/sts", [this](const RecordedRequest& r) {
            const QString kind = r.queryValue("ossOperation").value_or(QString());
            const int n = ++credentialCalls[kind];
            if (failingCredential.value(kind) == n) return businessError(1, "凭证服务不可用");
            return envelope(upload::credentialJson("/" + kind.toLower()));
        });
        server.on("GET", "/geography/administrativeDivisions/:code/children", [](const RecordedRequest& r) {
            if (r.params.value("code") != "AS156-810000") return envelope(QJsonArray{});
            return envelope(QJsonArray{QJsonObject{{"code", "AS156-810000-01"},
                                                   {"name", "中西區"},
                                                   {"continentCode", "AS"},
                                                   {"countryCode", "AS156"},
                                                   {"provinceCode", "AS156-810000"}}});
        });
        launch(QStringLiteral("/dashboard"));
        awaitTask(session().initializeSession("7", userToken("signed-in")));
        server.clearRequests();
    }

    AppConfig config()
    {
        uploadConfig = std::make_unique<AppConfig>(
            server.baseUrl(), server.baseUrl(), QStringLiteral("ws://127.0.0.1:9/ws"),
            server.baseUrl() + "/im", QStringLiteral("http://127.0.0.1:9/oss"));
        return *uploadConfig;
    }

    /// Opens a route as an opener does and keeps the wait for its result.
    void open(const QString& route)
    {
        result = std::make_shared<std::optional<QVariant>>();
        opener = waitForResult(route, result);
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route && page(); }, 3s));
        settle();
    }
    static QCoro::Task<> waitForResult(QString route, std::shared_ptr<std::optional<QVariant>> out)
    {
        *out = co_await Router::instance().toNamed(route);
    }
    bool closedWithTrue()
    {
        return waitUntil([&] { return result->has_value(); }, 5s) && (*result)->typeId() == QMetaType::Bool &&
               (*result)->toBool();
    }

    /// A picture file of its own in the test's directory.
    QString picture(const QString& name)
    {
        const QString path = dir.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }
    /// Taps `button` and answers the picture dialog it opens with `files`.
    void pick(const QString& button, const QStringList& files)
    {
        tap(button);
        ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s));
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(picture(f));
        MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, urls);
        waitForPopupsToClose();
    }
    /// Chooses the one district in the region picker.
    void chooseRegion()
    {
        const QString here = Router::instance().currentRoute();
        tap("regionRow");
        ASSERT_TRUE(
            waitUntil([] { return Router::instance().currentRoute() == "/geography-selection"; }, 3s));
        ASSERT_TRUE(waitUntil([&] { return findItem(page(), "region_AS156-810000-01") != nullptr; }, 3s));
        settle();
        tap("region_AS156-810000-01");
        tap("confirmButton");
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == here; }, 3s));
        settle();
    }

    /// The register button, as Enter in a form uses it: it acts only while
    /// it takes taps.
    void submit()
    {
        QQuickItem* button = item("registerButton");
        ASSERT_NE(button, nullptr);
        QMetaObject::invokeMethod(button, "submit");
        settle();
    }

    QStringList snackbars() const
    {
        QStringList out;
        for (const auto& [title, text] : Feedback::instance().snackbarHistory())
            out << title + "|" + text;
        return out;
    }
    /// The upload kinds whose credentials were asked for, in order.
    QStringList credentialKinds() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requestsTo("GET", "/oss/acs/sts"))
            out << r.queryValue("ossOperation").value_or("?");
        return out;
    }
    bool waitIdle(const QString& controllerProperty = "isLoading")
    {
        return waitUntil(
            [&] {
                QQuickItem* p = page();
                return p && !p->property("controller")
                                 .value<QObject*>()
                                 ->property(controllerProperty.toUtf8())
                                 .toBool();
            },
            5s);
    }

    ObjectStoreServer objectStore{upload::kEndpoint};
    std::shared_ptr<LoopbackNetworkAccessManager> transport;
    std::unique_ptr<AppConfig> uploadConfig;
    std::unique_ptr<ApiClient> uploadApi;
    /// Credential requests per operation code, and the call (from 1) to refuse.
    QHash<QString, int> credentialCalls;
    QHash<QString, int> failingCredential;
    std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
    std::optional<QCoro::Task<>> opener;
};

} // namespace nestvale::test
