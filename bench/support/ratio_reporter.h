#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace nestvale::bench {

/// Prints the usual table (without colours) and keeps each benchmark's
/// median, so a program can print its ratio to the baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.aggregate_name == "median")
                _medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Prints "ratio <label>: X" for measured/baseline, or why it can't.
    void printRatio(const char* label, const std::string& measured, const std::string& baseline,
                    const char* note = "") const
    {
        const double m = median(measured);
        const double b = median(baseline);
        if (m > 0 && b > 0)
            std::printf("ratio %s: %.2f%s\n", label, m / b, note);
        else
            std::printf("ratio %s: unavailable (a benchmark failed)\n", label);
    }

private:
    double median(const std::string& name) const
    {
        auto it = _medians.find(name);
        return it == _medians.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> _medians;
};

/// The body of a benchmark program's main (after its application object):
/// runs the benchmarks, then prints the ratio of `measured` to `baseline`
/// with the note that `note` gives once they have run.
inline int runWithRatio(int& argc, char** argv, const char* label, const std::string& measured,
                        const std::string& baseline, const std::function<std::string()>& note)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(label, measured, baseline, note().c_str());
    benchmark::Shutdown();
    return 0;
}

} // namespace nestvale::bench
