#pragma once
// The console reporter the benchmarks share: beside the console's lines it keeps each
// benchmark's time per iteration in seconds and its items per second, by its name and
// arguments ("OursHullWhite/50"): the median when the runs are repeated, else the run's
// own, so that a program can print its ratios to a peer after the runs.
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace qvbench {

class CTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (!median && run.run_type != Run::RT_Iteration))
                continue;
            TFigures& figures = m_Figures[NameOf(run)];
            if (figures.Median && !median)
                continue;
            figures.Median = median;
            figures.Seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto rate = run.counters.find("items_per_second");
            figures.ItemsPerSecond = rate == run.counters.end() ? 0.0 : rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 for a benchmark that did not run.
    double Seconds(const std::string& name) const { return Find(name).Seconds; }
    double ItemsPerSecond(const std::string& name) const { return Find(name).ItemsPerSecond; }

private:
    struct TFigures {
        double Seconds = 0.0;
        double ItemsPerSecond = 0.0;
        bool Median = false;
    };

    static std::string NameOf(const Run& run)
    {
        const benchmark::BenchmarkName& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }
    const TFigures& Find(const std::string& name) const
    {
        static const TFigures none;
        const auto it = m_Figures.find(name);
        return it == m_Figures.end() ? none : it->second;
    }

    std::map<std::string, TFigures> m_Figures;
};

// A benchmark program's main: runs the benchmarks the command line names through a
// reporter of the given kind, then hands it to `summary` to print the ratios.
template <class Reporter = CTimeReporter, class Summary>
int RunBenchmarks(int argc, char** argv, Summary&& summary)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(static_cast<const Reporter&>(reporter));
    benchmark::Shutdown();
    return 0;
}

} // namespace qvbench
