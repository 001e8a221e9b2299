// Time from process start to the first frame of "/splash", against the same
// for a minimal Qt Quick window, measured in one run. Each iteration starts a
// fresh child process (this program in probe mode) that reports, through a
// pipe, when each of its steps ended (the app's probe runs on until start-up
// has finished, so the steps behind the splash page show too). Printed at
// the end: where the time goes, step by step, then the median of the pairs'
// ratios (see g_pairRatios).
#include "my_app.h"
#include "platform/instance/single_instance.h"
#include "platform/registry/service_registry.h"
#include "services/database_service.h"
#include "startup.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>

#include "support/probe_process.h"
#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string g_self;

// --- the child ------------------------------------------------------------------

constexpr const char* kFirstFrame = "first frame";

/// One line per step on stdout: "step <name>\t<steady clock ns>". The steady
/// clock is the system's monotonic clock, so the parent can compare.
void mark(const char* step)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::printf("step %s\t%lld\n", step, static_cast<long long>(ns));
    std::fflush(stdout);
}

int probeMinimal(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    mark("toolkit");
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 420; height: 820; visible: true; Rectangle { "
                    "anchors.fill: parent; color: 'white' } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 2;
    mark("root view");
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            mark(kFirstFrame);
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec();
}

int probeApp(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-bench"));
    mark("toolkit");
    // As the app's entry routine does, before anything else.
    nestvale::SingleInstance instance(QFileInfo(nestvale::AppDatabase::defaultFilePath()).absolutePath());
    if (instance.claim() != nestvale::SingleInstance::Claim::Held) return 3;
    mark("single-instance check");
    nestvale::setStartupStepObserver(mark);
    std::unique_ptr<nestvale::MyApp> myApp;
    int rc = 0;
    // Runs until start-up has finished, so the steps after the first frame
    // are reported too.
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await nestvale::launchApp(nestvale::ServiceRegistry::instance(), myApp);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            rc = 2;
        }
        QCoreApplication::exit(rc);
    };
    auto task = run();
    QCoreApplication::exec();
    myApp.reset();
    nestvale::ServiceRegistry::instance().clear();
    return rc;
}

// --- the parent -----------------------------------------------------------------

/// Per probe mode: each step's end, in ms since the child was started, one
/// entry per iteration, steps in the order they were first reported.
struct StepTimes
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> endsAt;
    std::map<std::string, std::vector<double>> takes;
};
std::map<std::string, StepTimes> g_steps;

/// Runs one child; its time to the first frame in seconds, or -1.
double runProbe(const char* mode)
{
    // What the previous start left to finish (its exit, the secret store's
    // answer to it) would otherwise land on this start.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const nestvale::bench::ProbeRun run = nestvale::bench::runSelfAsProbe(g_self, mode);
    if (!run.ok) return -1;
    const std::string& out = run.out;
    const auto start = run.start;

    const long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    StepTimes& times = g_steps[mode];
    double previous = 0;
    double firstFrame = -1;
    size_t pos = 0;
    while (pos < out.size()) {
        const size_t end = std::min(out.find('\n', pos), out.size());
        const std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        const size_t tab = line.rfind('\t');
        if (line.rfind("step ", 0) != 0 || tab == std::string::npos) continue;
        const std::string name = line.substr(5, tab - 5);
        const double at = double(std::stoll(line.substr(tab + 1)) - startNs) / 1e6;
        if (!times.endsAt.count(name)) times.order.push_back(name);
        times.endsAt[name].push_back(at);
        times.takes[name].push_back(at - previous);
        previous = at;
        if (name == kFirstFrame) firstFrame = at / 1e3;
    }
    return firstFrame;
}

// The app's probe runs right after each minimal window's, and its time waits
// here for BM_FirstFrameSplash: the two alternate, so that a change in the
// machine's load (other builds, a secret store still busy with the previous
// start) weighs on both alike. Both benchmarks have the same iterations.
std::deque<double> g_appTimes;
// Each pair's own ratio. The virtual processors of these machines run at
// speeds that differ from one to the next and change over a run (their
// hosts are shared), and that alone moves a start by a quarter. Both starts
// of a pair therefore run on the same two processors, chosen afresh for each
// pair, so that a pair's ratio compares like with like; the figure is the
// median of the pairs' ratios.
std::vector<double> g_pairRatios;

/// Keeps this process (and so the probes it starts) on two processors until
/// it goes out of scope; does nothing where the machine has fewer than two.
class PairProcessors
{
public:
    explicit PairProcessors(int pair)
    {
        _held = sched_getaffinity(0, sizeof(_before), &_before) == 0;
        std::vector<int> allowed;
        for (int cpu = 0; _held && cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &_before)) allowed.push_back(cpu);
        if (allowed.size() < 2) {
            _held = false;
            return;
        }
        cpu_set_t two;
        CPU_ZERO(&two);
        const size_t first = size_t(pair * 2) % allowed.size();
        CPU_SET(allowed[first], &two);
        CPU_SET(allowed[(first + 1) % allowed.size()], &two);
        _held = sched_setaffinity(0, sizeof(two), &two) == 0;
    }
    ~PairProcessors()
    {
        if (_held) sched_setaffinity(0, sizeof(_before), &_before);
    }
    PairProcessors(const PairProcessors&) = delete;
    PairProcessors& operator=(const PairProcessors&) = delete;

private:
    cpu_set_t _before;
    bool _held = false;
};

void BM_FirstFrameMinimalWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const PairProcessors processors(int(g_pairRatios.size()));
        const double minimal = runProbe("minimal");
        const double app = runProbe("app");
        if (minimal < 0 || app < 0) {
            state.SkipWithError("probe failed");
            break;
        }
        g_appTimes.push_back(app);
        g_pairRatios.push_back(app / minimal);
        state.SetIterationTime(minimal);
    }
}

void BM_FirstFrameSplash(benchmark::State& state)
{
    for (auto _ : state) {
        double app = -1;
        if (g_appTimes.empty()) {
            app = runProbe("app");
        } else {
            app = g_appTimes.front();
            g_appTimes.pop_front();
        }
        if (app < 0) {
            state.SkipWithError("probe failed");
            break;
        }
        state.SetIterationTime(app);
    }
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

/// Medians over every iteration; the first line is the start of the process
/// up to main(), the rest each step's own time and where it ended.
void printSteps(const char* mode, const char* title)
{
    const auto it = g_steps.find(mode);
    if (it == g_steps.end()) return;
    const StepTimes& times = it->second;
    std::printf("\nsteps of %s (median ms)            takes    ends at\n", title);
    bool afterFirstFrame = false;
    for (const std::string& name : times.order) {
        std::printf("  %-36s %7.1f    %7.1f%s\n", name.c_str(), median(times.takes.at(name)),
                    median(times.endsAt.at(name)), afterFirstFrame ? "   (after the first frame)" : "");
        afterFirstFrame = afterFirstFrame || name == kFirstFrame;
    }
}

BENCHMARK(BM_FirstFrameMinimalWindow)
    ->UseManualTime()
    ->Iterations(9)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameSplash)
    ->UseManualTime()
    ->Iterations(9)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        mark("process start to main");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::strcmp(argv[2], "app") == 0 ? probeApp(1, argv) : probeMinimal(1, argv);
    }
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    g_self = n > 0 ? std::string(buf, size_t(n)) : std::string(argv[0]);

    benchmark::Initialize(&argc, argv);
    // One pair first, not counted: the first start after a build reads the
    // program and its libraries from disk.
    runProbe("minimal");
    runProbe("app");
    g_steps.clear();
    nestvale::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSteps("minimal", "the minimal window");
    printSteps("app", "the app");
    // Last, so that a caller that keeps only the tail still sees it.
    if (g_pairRatios.empty())
        std::printf("ratio first-frame splash/minimal-window: unavailable (a probe failed)\n");
    else
        std::printf("ratio first-frame splash/minimal-window: %.2f (median of %zu pairs)\n", median(g_pairRatios),
                    g_pairRatios.size());
    benchmark::Shutdown();
    return 0;
}
