// The entry routine: makes sure no other instance runs on the same data
// directory, prepares the platform services, shows the app at "/splash" and
// registers the app-wide services in their order behind it (startup.cpp).
#include "my_app.h"
#include "platform/http/dev_trust.h"
#include "platform/instance/single_instance.h"
#include "platform/media/desktop_file_dialogs.h"
#include "platform/player/video_view.h"
#include "platform/registry/service_registry.h"
#include "services/database_service.h"
#include "startup.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

std::unique_ptr<nestvale::MyApp> g_app;

/// None when this process may go on: it holds the data directory, or the
/// directory cannot be locked at all (then the database reports its own
/// error). Otherwise the exit code of a second start, which leaves before
/// anything opens the database.
std::optional<int> claimDataDirectory(nestvale::SingleInstance& instance)
{
    using Claim = nestvale::SingleInstance::Claim;
    const QString dir = instance.dataDirectory();
    switch (instance.claim()) {
    case Claim::Held:
        return std::nullopt;
    case Claim::Unavailable:
        std::fprintf(stderr, "Nestvale could not check for another running instance (%s); starting anyway.\n",
                     qPrintable(instance.errorString()));
        return std::nullopt;
    case Claim::RunningElsewhere:
        std::fprintf(
            stderr,
            "Nestvale is already running with the data in %s; its window was asked to come to the front.\n",
            qPrintable(dir));
        return 0;
    case Claim::RunningElsewhereSilent:
        std::fprintf(
            stderr,
            "Nestvale is already running with the data in %s, but it does not answer. Close it, then start "
            "Nestvale again.\n",
            qPrintable(dir));
        return 1;
    }
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    nestvale::VideoView::preferOpenGL();
    // The desktop's own file chooser where it is reached through its portal.
    nestvale::desktopfiledialogs::choosePlatformTheme();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(nestvale::MyApp::kTitle));

    int exitCode = 0;
    std::unique_ptr<nestvale::SingleInstance> instance;
    try {
        instance = std::make_unique<nestvale::SingleInstance>(
            QFileInfo(nestvale::AppDatabase::defaultFilePath()).absolutePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Nestvale could not start: %s\n", e.what());
        return 1;
    }
    if (const std::optional<int> leave = claimDataDirectory(*instance)) return *leave;
    QObject::connect(instance.get(), &nestvale::SingleInstance::activationRequested, [] {
        if (g_app) g_app->bringToFront();
    });

    // Before any request: an emulator build also trusts the development CA.
    nestvale::trustDevelopmentCa();

    auto start = [&]() -> QCoro::Task<> {
        try {
            co_await nestvale::launchApp(nestvale::ServiceRegistry::instance(), g_app);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Nestvale could not start: %s\n", e.what());
            exitCode = 1;
            QCoreApplication::exit(1);
        }
    };
    auto task = start();
    const int rc = app.exec();
    g_app.reset();
    nestvale::ServiceRegistry::instance().clear();
    return exitCode ? exitCode : rc;
}
