#pragma once
// Paired alternating rounds, for the benchmarks that set the project beside a peer: each
// round times every case in turn over about the same stretch of the machine's load, in
// the order of the cases in even rounds and the reverse order in odd ones (so that no
// case always runs first or last), and gives one ratio of each pair; the medians of the
// rounds are what the program prints. A case is timed on the thread's CPU time, over
// calls enough to last about the slice given: time the thread waits for the processor
// is no part of a call's cost.
//
// --rounds=N sets the rounds (0 for none) and --slice=S the seconds each case is timed
// in a round; a program reads them with ReadRoundOptions before Google Benchmark reads
// the rest of the command line.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace qvbench {

struct TRoundOptions {
    int Rounds = 15;
    double Slice = 0.05;
};

// Takes --rounds= and --slice= out of the command line; the defaults stay for what is
// not given.
inline TRoundOptions ReadRoundOptions(int& argc, char** argv, TRoundOptions options = TRoundOptions())
{
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0)
            options.Rounds = std::atoi(a.c_str() + 9);
        else if (a.rfind("--slice=", 0) == 0)
            options.Slice = std::atof(a.c_str() + 8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

inline double ThreadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Seconds of the thread's CPU time per call, over calls enough to last about the slice.
inline double SecondsPerCall(const std::function<double()>& call, double slice)
{
    volatile double sink = 0.0;
    long long calls = 0;
    const double start = ThreadSeconds();
    double elapsed = 0.0;
    do {
        for (int i = 0; i < 8; ++i)
            sink = sink + call();
        calls += 8;
        elapsed = ThreadSeconds() - start;
    } while (elapsed < slice);
    return elapsed / static_cast<double>(calls);
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The cases of one comparison, timed together round after round. A call returns a
// figure of its work, so that nothing of it can be left out.
class CPairedRounds {
public:
    void Add(const std::string& name, std::function<double()> call)
    {
        m_Names.push_back(name);
        m_Calls.push_back(std::move(call));
    }

    void Run(const TRoundOptions& options)
    {
        const std::size_t n = m_Calls.size();
        m_Seconds.assign(n, std::vector<double>());
        // One call of each before the rounds: what a first call builds once is no part of any round.
        for (const std::function<double()>& call : m_Calls)
            static_cast<void>(call());
        for (int r = 0; r < options.Rounds; ++r)
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t c = r % 2 == 0 ? i : n - 1 - i;
                m_Seconds[c].push_back(SecondsPerCall(m_Calls[c], options.Slice));
            }
    }

    int Rounds() const { return m_Seconds.empty() ? 0 : static_cast<int>(m_Seconds.front().size()); }
    double MedianSeconds(const std::string& name) const { return Median(m_Seconds[Index(name)]); }
    // The median over the rounds of each round's time of one case over the other's.
    double MedianRatio(const std::string& name, const std::string& over) const
    {
        const std::vector<double>& a = m_Seconds[Index(name)];
        const std::vector<double>& b = m_Seconds[Index(over)];
        std::vector<double> ratios;
        for (std::size_t r = 0; r < a.size() && r < b.size(); ++r)
            ratios.push_back(a[r] / b[r]);
        return Median(ratios);
    }

private:
    std::size_t Index(const std::string& name) const
    {
        const auto it = std::find(m_Names.begin(), m_Names.end(), name);
        if (it == m_Names.end()) {
            std::fprintf(stderr, "no case %s in the rounds\n", name.c_str());
            std::exit(1);
        }
        return static_cast<std::size_t>(it - m_Names.begin());
    }

    std::vector<std::string> m_Names;
    std::vector<std::function<double()>> m_Calls;
    std::vector<std::vector<double>> m_Seconds;  // by case, one per round
};

// The cases given, by name, timed together in the rounds the options ask for.
inline CPairedRounds TimedRounds(const TRoundOptions& options,
                                 std::initializer_list<std::pair<const char*, std::function<double()>>> cases)
{
    CPairedRounds rounds;
    for (const auto& c : cases)
        rounds.Add(c.first, c.second);
    rounds.Run(options);
    return rounds;
}

}  // namespace qvbench
