// Time from process start to the first frame of "/splash", against the same
// for a minimal Qt Quick window, measured in one run. Each iteration starts a
// fresh child process (this program in probe mode) that exits at its first
// frame; the ratio of the two medians is printed at the end.
#include "my_app.h"
#include "platform/registry/service_registry.h"
#include "startup.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>

#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string g_self;

int exitOnFirstFrame(QQuickWindow* window)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    return QCoreApplication::exec();
}

int probeMinimal(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 420; height: 820; visible: true; Rectangle { anchors.fill: parent; color: 'white' } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    return window ? exitOnFirstFrame(window) : 2;
}

int probeApp(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-bench"));
    std::unique_ptr<nestvale::MyApp> myApp;
    int rc = 2;
    auto run = [&]() -> QCoro::Task<> {
        auto result = co_await nestvale::startUp(nestvale::ServiceRegistry::instance());
        myApp = std::make_unique<nestvale::MyApp>(QStringLiteral("/splash"), result.savedLocale);
        myApp->build();
        QObject::connect(myApp->window(), &QQuickWindow::frameSwapped, myApp->window(),
                         [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    auto task = run();
    rc = QCoreApplication::exec();
    myApp.reset();
    nestvale::ServiceRegistry::instance().clear();
    return rc;
}

double runProbe(const char* mode)
{
    const auto start = std::chrono::steady_clock::now();
    char* args[] = {const_cast<char*>(g_self.c_str()), const_cast<char*>("--probe"), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, args, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        const double seconds = runProbe(mode);
        if (seconds < 0) {
            state.SkipWithError("probe failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_FirstFrameMinimalWindow(benchmark::State& state)
{
    measure(state, "minimal");
}
void BM_FirstFrameSplash(benchmark::State& state)
{
    measure(state, "app");
}
BENCHMARK(BM_FirstFrameMinimalWindow)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameSplash)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::strcmp(argv[2], "app") == 0 ? probeApp(1, argv) : probeMinimal(1, argv);
    }
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    g_self = n > 0 ? std::string(buf, size_t(n)) : std::string(argv[0]);

    benchmark::Initialize(&argc, argv);
    nestvale::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("first-frame splash/minimal-window", "BM_FirstFrameSplash", "BM_FirstFrameMinimalWindow");
    benchmark::Shutdown();
    return 0;
}
