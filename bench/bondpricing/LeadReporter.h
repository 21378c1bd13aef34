#pragma once
// The console reporter of the bond benchmarks: it keeps each run's time per call (the
// median of repeated runs) so that, at the end, QuantLib's time over ours can be printed
// for each shape: runs named Ours<shape>, QuantLibFresh<shape> and QuantLibKept<shape>.
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <ql/version.hpp>

namespace qvbench {

class CLeadReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repeated runs report their median; a single run its own time.
        for (const Run& run : runs)
            if (!run.error_occurred &&
                (run.run_type == Run::RT_Iteration ? !m_Medians : run.aggregate_name == "median")) {
                if (run.run_type == Run::RT_Aggregate)
                    m_Medians = true;
                m_Seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintLeads(std::initializer_list<const char*> shapes) const
    {
        std::printf("\nQuantLib %s\n", QL_VERSION);
        for (const char* what : shapes) {
            const double ours = Time(std::string("Ours") + what);
            const double fresh = Time(std::string("QuantLibFresh") + what);
            const double kept = Time(std::string("QuantLibKept") + what);
            if (ours > 0.0 && fresh > 0.0 && kept > 0.0)
                std::printf("%-6s QuantLib fresh / ours = %.1f   QuantLib kept / ours = %.1f\n", what, fresh / ours,
                            kept / ours);
        }
    }

private:
    double Time(const std::string& name) const
    {
        const auto it = m_Seconds.find(name);
        return it == m_Seconds.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_Seconds;
    bool m_Medians = false;
};

} // namespace qvbench
