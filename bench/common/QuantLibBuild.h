#pragma once
// The QuantLib build a benchmark program runs against, in the words its ratios are
// quoted with: the version, the file it was loaded from, its date resolution and the
// options that change what instruments cost; and the main such a program runs. Only
// programs that link QuantLib include this.
#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>
#include <ql/time/date.hpp>
#include <ql/version.hpp>

#include "PairedRounds.h"

namespace qvbench {

inline std::string QuantLibBuildText()
{
    Dl_info info = {};
    const char* file = dladdr(reinterpret_cast<void*>(&QuantLib::Date::todaysDate), &info) && info.dli_fname
        ? info.dli_fname
        : "(not found)";
    char text[512];
    std::snprintf(text, sizeof text,
                  "QuantLib %s (%s), %s dates, thread-safe observers %s, sessions %s, indexed coupons %s", QL_VERSION,
                  file,
#ifdef QL_HIGH_RESOLUTION_DATE
                  "high-resolution",
#else
                  "day-resolution",
#endif
#ifdef QL_ENABLE_THREAD_SAFE_OBSERVER_PATTERN
                  "on",
#else
                  "off",
#endif
#ifdef QL_ENABLE_SESSIONS
                  "on",
#else
                  "off",
#endif
#ifdef QL_USE_INDEXED_COUPON
                  "on"
#else
                  "off"
#endif
    );
    return text;
}

inline void PrintQuantLibBuild() { std::printf("\n%s\n", QuantLibBuildText().c_str()); }

// The main of a program that sets ours beside QuantLib: the Google Benchmark runs the
// command line names (through the reporter given, if any), then afterRuns, then the
// QuantLib build, and the paired rounds unless --rounds=0.
template <class Rounds>
int RunBesideQuantLib(int argc, char** argv, Rounds&& rounds, benchmark::BenchmarkReporter* reporter = nullptr,
                      const std::function<void()>& afterRuns = std::function<void()>())
{
    const TRoundOptions options = ReadRoundOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRuns)
        afterRuns();
    PrintQuantLibBuild();
    if (options.Rounds > 0)
        rounds(options);
    return 0;
}

}  // namespace qvbench
