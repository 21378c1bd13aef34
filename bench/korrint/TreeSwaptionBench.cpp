// A 1Y x 5Y Bermudan payer swaption (exercisable each year from the first, semi-annual
// fixed leg) valued on trinomial Hull-White and Black-Karasinski lattices at 10, 50 and
// 100 steps per coupon period: one valuation builds the lattice and rolls the fixed leg
// and the option back. Reported: time per valuation, node-steps per second (the nodes of
// the lattice per valuation), and QuantLib's TreeSwaptionEngine on the same deal with the
// same step length (its fixed coupons a half-year's rate each, as ours are, and its
// floating leg worth par at every reset); at the end, our time over QuantLib's for each
// case, and the growth of our time with the step count (N steps: at most N^2 nodes).
//
// QuantLib's lattice roll-back is compiled with OpenMP in Debian's build: it is timed on
// one thread, as ours runs (with its default threads a valuation takes far longer).
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#ifdef QV_HAVE_QUANTLIB
#include <ql/models/shortrate/onefactormodels/blackkarasinski.hpp>
#include <ql/models/shortrate/onefactormodels/hullwhite.hpp>
#include <ql/pricingengines/swaption/treeswaptionengine.hpp>

#include "SwaptionDealQuantLib.h"
#else
#include "SwaptionDeal.h"
#endif

using namespace swaptiondeal;

namespace {

double Volatility(bool hullWhite) { return hullWhite ? 0.01 : 0.2; }

// Values printed once per case, to show both sides value the same deal.
std::map<std::string, double> g_Values;

std::string Key(const char* side, bool hullWhite, int32_t steps)
{
    return std::string(side) + (hullWhite ? "HullWhite" : "BlackKarasinski") + "/" + std::to_string(steps);
}

void Ours(benchmark::State& state, bool hullWhite)
{
    const int32_t steps = static_cast<int32_t>(state.range(0));
    TTreeDeal deal =
        Make(hullWhite ? EModelCode::HullWhite : EModelCode::BlackKarasinski, Volatility(hullWhite), kExercise, steps);
    double value = 0.0;
    for (auto _ : state) {
        value = deal.Value();
        benchmark::DoNotOptimize(value);
    }
    const CIROTrinomialTree& tree = static_cast<const CIROTrinomialTree&>(*deal.model->GetLattice());
    state.counters["steps"] = tree.GetStepCount();
    state.counters["nodes"] = tree.GetTotalNodeCount();
    state.counters["node_steps_per_s"] =
        benchmark::Counter(tree.GetTotalNodeCount(), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(steps);
    g_Values[Key("Ours", hullWhite, steps)] = value;
}

#ifdef QV_HAVE_QUANTLIB
void QuantLibTree(benchmark::State& state, bool hullWhite)
{
    const ql::Handle<ql::YieldTermStructure> curve = QuantLibCurve();
    const ql::ext::shared_ptr<ql::Swaption> swaption = QuantLibSwaption(curve, kExercise);
    ql::ext::shared_ptr<ql::ShortRateModel> model;
    if (hullWhite)
        model = ql::ext::make_shared<ql::HullWhite>(curve, kMeanReversion, Volatility(true));
    else
        model = ql::ext::make_shared<ql::BlackKarasinski>(curve, kMeanReversion, Volatility(false));
    // The same step length as ours: the steps per coupon period over the six years to the
    // swap's end.
    const ql::Size steps = static_cast<ql::Size>(state.range(0)) * 12;
    swaption->setPricingEngine(ql::ext::make_shared<ql::TreeSwaptionEngine>(model, steps));
    double value = 0.0;
    for (auto _ : state) {
        swaption->recalculate();
        value = swaption->NPV();
        benchmark::DoNotOptimize(value);
    }
    state.SetComplexityN(state.range(0));
    g_Values[Key("QuantLib", hullWhite, static_cast<int32_t>(state.range(0)))] = value;
}
#endif

// Keeps each run's time per valuation for the ratios printed at the end.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_Seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        std::printf("\nvalues (per 100 of notional) and our time over QuantLib's\n");
        for (const char* model : {"HullWhite", "BlackKarasinski"}) {
            double first = 0.0;
            int32_t firstSteps = 0;
            for (int32_t steps : {10, 50, 100}) {
                const std::string suffix = std::string(model) + "/" + std::to_string(steps);
                const std::string ours = "Ours" + suffix;
                const std::string theirs = "QuantLib" + suffix;
                const double t = Time(ours);
                if (t <= 0.0)
                    continue;
                if (first == 0.0) {
                    first = t;
                    firstSteps = steps;
                }
                std::printf("%-16s %3d steps/period: ours %.6f in %9.3f ms", model, steps, Value(ours), t * 1e3);
                const double q = Time(theirs);
                if (q > 0.0)
                    std::printf("; QuantLib %.6f in %9.3f ms; ours / QuantLib = %.4f", Value(theirs), q * 1e3, t / q);
                const double grow = std::log(t / first) / std::log(static_cast<double>(steps) / firstSteps);
                if (steps != firstSteps)
                    std::printf("; time ~ steps^%.2f", grow);
                std::printf("\n");
            }
        }
    }

private:
    // Google Benchmark reports in the unit set below (ms).
    double Time(const std::string& name) const
    {
        const auto it = m_Seconds.find(name);
        return it == m_Seconds.end() ? 0.0 : it->second * 1e-3;
    }
    static double Value(const std::string& name)
    {
        const auto it = g_Values.find(name);
        return it == g_Values.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_Seconds;
};

} // namespace

BENCHMARK_CAPTURE(Ours, HullWhite, true)
    ->Name("OursHullWhite")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BlackKarasinski, false)
    ->Name("OursBlackKarasinski")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
#ifdef QV_HAVE_QUANTLIB
BENCHMARK_CAPTURE(QuantLibTree, HullWhite, true)
    ->Name("QuantLibHullWhite")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuantLibTree, BlackKarasinski, false)
    ->Name("QuantLibBlackKarasinski")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
#ifdef QV_HAVE_QUANTLIB
    UseOneThread();
#endif
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
