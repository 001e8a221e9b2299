// Resident memory of the idle dashboard (start-up done, every tab built)
// against a minimal Qt Quick window, both measured in this run. Each probe is
// a fresh child process (this program in probe mode) that settles for a
// second after its first frame and reports its resident set size.
#include "my_app.h"
#include "platform/registry/service_registry.h"
#include "startup.h"
#include "support/probe_process.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kSettleMs = 1000;

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

/// After the window's first frame and a quiet second, print the RSS and quit.
void reportWhenSettled(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            QTimer::singleShot(kSettleMs, [] {
                std::printf("rss %ld\n", residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        },
        Qt::SingleShotConnection);
}

int probeMinimal(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 420; height: 820; visible: true; Rectangle { "
                    "anchors.fill: parent; color: 'white' } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 2;
    reportWhenSettled(window);
    return QCoreApplication::exec();
}

int probeDashboard(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    std::unique_ptr<nestvale::MyApp> myApp;
    int rc = 0;
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await nestvale::startUp(nestvale::ServiceRegistry::instance());
            myApp = std::make_unique<nestvale::MyApp>(QStringLiteral("/dashboard"), std::nullopt);
            myApp->build();
            reportWhenSettled(myApp->window());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            rc = 3;
            QCoreApplication::exit(3);
        }
    };
    auto task = run();
    const int exec = QCoreApplication::exec();
    myApp.reset();
    nestvale::ServiceRegistry::instance().clear();
    return rc ? rc : exec;
}

/// Runs this program as a probe and answers the RSS it reported (KiB), or -1.
long runProbe(const std::string& self, const char* mode)
{
    const nestvale::bench::ProbeRun run = nestvale::bench::runSelfAsProbe(self, mode);
    const auto at = run.out.find("rss ");
    if (!run.ok || at == std::string::npos) return -1;
    return std::stol(run.out.substr(at + 4));
}

long median(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::strcmp(argv[2], "dashboard") == 0 ? probeDashboard(1, argv) : probeMinimal(1, argv);
    }
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    const std::string self = n > 0 ? std::string(path, size_t(n)) : std::string(argv[0]);

    std::vector<long> minimal;
    std::vector<long> dashboard;
    for (int i = 0; i < kRuns; ++i) { // alternating, so load changes hit both alike
        minimal.push_back(runProbe(self, "minimal"));
        dashboard.push_back(runProbe(self, "dashboard"));
    }
    const long m = median(minimal);
    const long d = median(dashboard);
    std::printf("resident memory, median of %d: minimal window %ld KiB, idle dashboard %ld KiB\n", kRuns, m, d);
    if (m > 0 && d > 0)
        std::printf("ratio resident-memory dashboard/minimal-window: %.2f\n", double(d) / double(m));
    else
        std::printf("ratio resident-memory dashboard/minimal-window: unavailable (a probe failed)\n");
    return 0;
}
