// The entry routine: prepares the platform services, shows the app at
// "/splash" and registers the app-wide services in their order behind it
// (startup.cpp).
#include "my_app.h"
#include "platform/http/dev_trust.h"
#include "platform/registry/service_registry.h"
#include "startup.h"

#include <QCoroTask>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<nestvale::MyApp> g_app;

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale"));
    QGuiApplication::setOrganizationName(QStringLiteral("nestvale"));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(nestvale::MyApp::kTitle));

    int exitCode = 0;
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
