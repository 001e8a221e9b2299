/*
 * Sets up the content, file, category and tenant repositories for the publishing tests over a REST
 * server and an object store, both running in the test process. Set-up starts the store before the
 * file repository is built, because uploads are steered to the store's port. The router, the
 * feedback queue and the file picker are process-wide singletons, so they are reset around each
 * test. The helpers drive them: one waits for a file dialog and answers it, others read back the
 * messages. The two fake video tools touch no real video and record what they were asked.
 */
#pragma once

#include "config/app_config.h"
#include "platform/i18n/app_translations.h"
#include "platform/feedback/feedback.h"
#include "platform/http/api_client.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "platform/media/video_tools.h"
#include "platform/navigation/router.h"
#include "platform/preferences/preference_store.h"
#include "repositories/content_repository.h"
#include "repositories/custom_content_category_repository.h"
#include "repositories/fake_session.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/upload_credentials.h"
#include "utils/logger.h"

#include "support/async.h"
#include "support/loopback_network_access_manager.h"
#include "support/object_store_server.h"
#include "support/rest_server.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

using namespace std::chrono_literals;

/// Answers probes as told; a hanging file takes the whole time-out it is
/// given and then has no answer, as the real probe promises.
class FakeProbe : public VideoProbe
{
public:
    /// Duration per file name; a name not listed has no duration.
    QHash<QString, std::chrono::milliseconds> durations;
    // Checked before the durations, so a name in both lists hangs.
    QStringList hanging;
    // One entry per call, in call order, also for calls that end without an answer.
    QList<std::chrono::milliseconds> timeouts;

    // Matches on the file name alone: "a/clip.mp4" and "b/clip.mp4" get the same answer.
    QCoro::Task<std::optional<VideoFacts>> probe(QString localPath,
                                                 std::chrono::milliseconds timeout) override
    {
        timeouts << timeout;
        const QString name = QFileInfo(localPath).fileName();
        if (hanging.contains(name)) {
            // A real wait on the event loop, so a test with a hanging file lasts as long as the
            // time-out it passes.
            co_await QCoro::sleepFor(timeout);
            co_return std::nullopt;
        }
        if (!durations.contains(name)) co_return std::nullopt;
        co_return VideoFacts{durations.value(name), QSize(640, 360)};
    }
};

/// Writes a small still into the directory it is given, unless told to fail.
class FakeThumbnailer : public VideoThumbnailer
{
public:
    bool fail = false;
    QStringList directories;

    // Keeps the video's base name, so "visit.mp4" becomes "visit.jpg"; two videos with the same
    // base name in one directory overwrite each other's still. The directory is noted before the
    // failure check, so failed calls are recorded too.
    QCoro::Task<std::optional<QString>> thumbnail(QString localVideoPath, QString directory) override
    {
        directories << directory;
        if (fail) co_return std::nullopt;
        const QString path = QDir(directory).filePath(QFileInfo(localVideoPath).completeBaseName() + ".jpg");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) co_return std::nullopt;
        // Five bytes of text, not a decodable picture: good for checking the file and its content,
        // not for displaying it.
        f.write("still");
        co_return path;
    }
};

/// The repositories over a loopback REST server and the signature-checking
/// object store, a fake session and a preference file of their own.
class PublishingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends the set-up and GoogleTest skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(store.listen());
        ASSERT_TRUE(dir.isValid());
        Translations::instance().install(AppTranslations::keys(), AppTranslations::defaultLocale(),
                                         AppTranslations::fallbackLocale());
        store.addAccount({upload::kKeyId, upload::kSecret, upload::kToken, upload::kRegion});
        // The asked operation goes into the credential in lower case after a slash, so "UPLOAD"
        // gives "/upload" and a missing one gives "/?".
        rest.on("GET", "/oss/acs/sts", [](const RecordedRequest& r) {
            return envelope(
                upload::credentialJson("/" + r.queryValue("ossOperation").value_or("?").toLower()));
        });
        const AppConfig config(rest.baseUrl(), rest.baseUrl(), "ws://127.0.0.1:9/ws", rest.baseUrl(),
                               "https://public.oss.test");
        ApiClient::Settings quiet;
        quiet.logExchanges = false;
        quiet.receiveTimeout = 3s;
        api = std::make_unique<ApiClient>(config, quiet);
        FileRepository::Settings settings;
        // Keeps tests that go through a retry short.
        settings.retryDelay = 10ms;
        settings.log = &quietLog;
        // Needs the store to be listening already, since its port is read here.
        files = std::make_unique<FileRepository>(
            *api, config, settings, std::make_shared<LoopbackNetworkAccessManager>(store.port()));
        contents = std::make_unique<ContentRepository>(*api, *files);
        customCategories = std::make_unique<CustomContentCategoryRepository>(*api);
        tenants = std::make_unique<TenantRepository>(*api);
        preferences = std::make_unique<PreferenceStore>(dir.filePath("prefs.ini"));
        session.account = SessionAccount{"42", "阿明", ""};

        // Reset comes first, then the routes, then the push: the start page must be among the
        // routes set just before.
        Router::instance().reset();
        Router::instance().setRoutes(
            {bare("/home"), bare("/form"), bare("/geography-selection"), bare("/tenant-selection")});
        Router::instance().push("/home");
        Feedback::instance().dismissAll();
        Feedback::instance().clearHistory();
        MediaPicker::instance().cancel();
    }
    // Runs while the fixture's members still exist, so a dialog or page left open is closed before
    // the repositories are destroyed.
    void TearDown() override
    {
        MediaPicker::instance().cancel();
        Feedback::instance().dismissAll();
        Router::instance().reset();
    }

    static RouteDefinition bare(const QString& name)
    {
        RouteDefinition route;
        route.name = name;
        return route;
    }

    /// A file of `size` bytes under the test's directory.
    QString file(const QString& name, qint64 size = 4)
    {
        const QString path = dir.filePath(name);
        // Lets the name carry a subdirectory, such as "videos/a.mp4".
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing an empty file this way fills it with zero bytes.
        f.resize(size);
        return path;
    }

    /// Answers the next file dialog with these files once it opens.
    static void answerPick(const QStringList& paths)
    {
        // A fatal failure leaves only this helper; the calling test goes on.
        ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s))
            << "no file dialog opened";
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, urls);
    }

    /// Every snackbar so far as "title|text".
    static QStringList snackbars()
    {
        QStringList out;
        for (const auto& [title, text] : Feedback::instance().snackbarHistory())
            out << title + "|" + text;
        return out;
    }
    static void clearSnackbars() { Feedback::instance().clearHistory(); }

    /// The only open dialog, after waiting for it.
    static std::optional<Feedback::Request> waitForDialog()
    {
        // Gives up after five seconds with no value, so callers must check before using the
        // result.
        if (!waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 5s)) return std::nullopt;
        return Feedback::instance().openRequests().front();
    }

    /// A raw body with every UUID written as "U", so that it compares whole.
    static QString withoutUuids(const QByteArray& body)
    {
        // Matches lower-case hex only. All matches become the same "U", so two different UUIDs can
        // no longer be told apart.
        static const QRegularExpression uuid(
            QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
        return QString::fromUtf8(body).replace(uuid, "U");
    }

    // Declared ahead of the file repository, which keeps a pointer to it: members are destroyed in
    // reverse order, so the logger goes later.
    Logger quietLog{DebugLogFilter{false}, [](LogLevel, const QString&) {}};
    RestServer rest;
    ObjectStoreServer store{upload::kEndpoint};
    QTemporaryDir dir;
    // Declared before the repositories, which are built from a reference to it, so that they are
    // destroyed first.
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<FileRepository> files;
    std::unique_ptr<ContentRepository> contents;
    std::unique_ptr<CustomContentCategoryRepository> customCategories;
    std::unique_ptr<TenantRepository> tenants;
    std::unique_ptr<PreferenceStore> preferences;
    FakeSession session;
    FakeProbe probe;
    FakeThumbnailer thumbnailer;
};

} // namespace nestvale::test
