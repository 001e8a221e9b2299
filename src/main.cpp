// The entry routine: prepares the platform services, registers the app-wide
// services in their order (startup.cpp), then shows the app at "/splash".
#include "my_app.h"
#include "platform/async/detached.h"
#include "platform/http/dev_trust.h"
#include "platform/registry/service_registry.h"
#include "startup.h"
#include "utils/logger.h"

#include <QCoroTask>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<nestvale::MyApp> g_app;

QCoro::Task<> launch()
{
    auto result = co_await nestvale::startUp(nestvale::ServiceRegistry::instance());
    g_app = std::make_unique<nestvale::MyApp>(QStringLiteral("/splash"), result.savedLocale);
    g_app->build();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(nestvale::MyApp::kTitle));
    // Before any request: an emulator build also trusts the development CA.
    nestvale::trustDevelopmentCa();

    int exitCode = 0;
    auto start = [&]() -> QCoro::Task<> {
        try {
            co_await launch();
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
