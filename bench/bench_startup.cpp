// Time from process start to the first frame of "/splash", against the same
// for two floors measured in one run: a program that links only Qt Quick and
// shows a plain window ("bare window"), and one that links only Qt Quick and
// its controls and shows one page in the app's style with Chinese text
// ("stack floor", bench/floors). Each iteration starts the three as fresh
// processes, one after the other, and each reports, through a pipe, when
// each of its steps ended (the app's probe runs on until start-up has
// finished, so the steps behind the splash page show too). Printed at the
// end: where the time goes, step by step, then the medians of the
// iterations' ratios (see g_ratios).
#include "my_app.h"
#include "platform/instance/single_instance.h"
#include "platform/registry/service_registry.h"
#include "services/database_service.h"
#include "startup.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include "support/probe_process.h"
#include "support/probe_report.h"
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

using nestvale::bench::kFirstFrame;
using nestvale::bench::markStep;

// --- the child ------------------------------------------------------------------

int probeApp(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("nestvale-bench"));
    markStep("toolkit");
    // As the app's entry routine does, before anything else.
    nestvale::SingleInstance instance(QFileInfo(nestvale::AppDatabase::defaultFilePath()).absolutePath());
    if (instance.claim() != nestvale::SingleInstance::Claim::Held) return 3;
    markStep("single-instance check");
    nestvale::setStartupStepObserver(markStep);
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

/// What a probe is: a label, the program and its probe mode.
struct Probe
{
    const char* label;
    std::string program;
    const char* mode;
};

/// Per probe: each step's end, in ms since the child was started, one entry
/// per iteration, steps in the order they were first reported.
struct StepTimes
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> endsAt;
    std::map<std::string, std::vector<double>> takes;
};
std::map<std::string, StepTimes> g_steps;

/// Runs one child; its time to the first frame in seconds, or -1.
double runProbe(const Probe& probe)
{
    // What the previous start left to finish (its exit, the secret store's
    // answer to it) would otherwise land on this start.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const nestvale::bench::ProbeRun run = nestvale::bench::runProbe(probe.program, probe.mode);
    if (!run.ok) return -1;
    const std::string& out = run.out;
    const auto start = run.start;

    const long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    StepTimes& times = g_steps[probe.label];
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

Probe g_bareWindow;
Probe g_stackFloor;
Probe g_app;

// The floors' and the app's starts of one iteration run right after each
// other, and the later two wait here for their own benchmarks: the three
// alternate, so that a change in the machine's load (other builds, a secret
// store still busy with the previous start) weighs on all alike. The three
// benchmarks have the same iterations.
std::deque<double> g_stackTimes;
std::deque<double> g_appTimes;
// Each iteration's own ratios, app to stack floor and app to bare window.
// The virtual processors of these machines run at speeds that differ from
// one to the next and change over a run (their hosts are shared), and that
// alone moves a start by a quarter. The three starts of an iteration
// therefore run on the same two processors, chosen afresh for each
// iteration, so that its ratios compare like with like; the figures are the
// medians of the iterations' ratios.
struct Ratios
{
    std::vector<double> toStackFloor;
    std::vector<double> toBareWindow;
};
Ratios g_ratios;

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

void BM_FirstFrameBareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const PairProcessors processors(int(g_ratios.toStackFloor.size()));
        const double bare = runProbe(g_bareWindow);
        const double stack = runProbe(g_stackFloor);
        const double app = runProbe(g_app);
        if (bare < 0 || stack < 0 || app < 0) {
            state.SkipWithError("probe failed");
            break;
        }
        g_stackTimes.push_back(stack);
        g_appTimes.push_back(app);
        g_ratios.toStackFloor.push_back(app / stack);
        g_ratios.toBareWindow.push_back(app / bare);
        state.SetIterationTime(bare);
    }
}

/// Takes the times the bare window's benchmark left for `probe`, or starts
/// it when there are none (this benchmark run alone).
void replayProbe(benchmark::State& state, const Probe& probe, std::deque<double>& times)
{
    for (auto _ : state) {
        double seconds = -1;
        if (times.empty()) {
            seconds = runProbe(probe);
        } else {
            seconds = times.front();
            times.pop_front();
        }
        if (seconds < 0) {
            state.SkipWithError("probe failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_FirstFrameStackFloor(benchmark::State& state)
{
    replayProbe(state, g_stackFloor, g_stackTimes);
}

void BM_FirstFrameSplash(benchmark::State& state)
{
    replayProbe(state, g_app, g_appTimes);
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

/// Medians over every iteration; the first line is the start of the process
/// up to main(), the rest each step's own time and where it ended.
void printSteps(const Probe& probe)
{
    const auto it = g_steps.find(probe.label);
    if (it == g_steps.end()) return;
    const StepTimes& times = it->second;
    std::printf("\nsteps of %-31s takes    ends at\n", (std::string(probe.label) + " (median ms)").c_str());
    bool afterFirstFrame = false;
    for (const std::string& name : times.order) {
        std::printf("  %-36s %7.1f    %7.1f%s\n", name.c_str(), median(times.takes.at(name)),
                    median(times.endsAt.at(name)), afterFirstFrame ? "   (after the first frame)" : "");
        afterFirstFrame = afterFirstFrame || name == kFirstFrame;
    }
}

BENCHMARK(BM_FirstFrameBareWindow)
    ->UseManualTime()
    ->Iterations(9)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameStackFloor)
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

void printRatio(const char* label, const std::vector<double>& ratios)
{
    if (ratios.empty())
        std::printf("ratio first-frame %s: unavailable (a probe failed)\n", label);
    else
        std::printf("ratio first-frame %s: %.2f (median of %zu iterations)\n", label, median(ratios),
                    ratios.size());
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        markStep("process start to main");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return probeApp(1, argv);
    }
    g_self = nestvale::bench::selfPath(argv[0]);
    g_bareWindow = {"the bare window", nestvale::bench::floorProgram("floor_window"), "first-frame"};
    g_stackFloor = {"the stack floor", nestvale::bench::floorProgram("floor_controls"), "first-frame"};
    g_app = {"the app", g_self, "app"};

    benchmark::Initialize(&argc, argv);
    // One round first, not counted: the first start after a build reads the
    // programs and their libraries from disk.
    for (const Probe* probe : {&g_bareWindow, &g_stackFloor, &g_app})
        runProbe(*probe);
    g_steps.clear();
    nestvale::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Probe* probe : {&g_bareWindow, &g_stackFloor, &g_app})
        printSteps(*probe);
    printRatio("splash/bare-window", g_ratios.toBareWindow);
    // Last, so that a caller that keeps only the tail still sees it.
    printRatio("splash/stack-floor", g_ratios.toStackFloor);
    benchmark::Shutdown();
    return 0;
}
