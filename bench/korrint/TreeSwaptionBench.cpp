// A 1Y x 5Y Bermudan payer swaption (exercisable each year from the first, semi-annual
// fixed leg) valued on trinomial Hull-White and Black-Karasinski lattices at 10, 50 and
// 100 steps per coupon period: one valuation builds the lattice and rolls the fixed leg
// and the option back. Reported: time per valuation, node-steps per second (the nodes of
// the lattice per valuation), and QuantLib's TreeSwaptionEngine on the same deal with the
// same step length (its fixed coupons a half-year's rate each, as ours are, and its
// floating leg worth par at every reset); at the end, our time over QuantLib's for each
// case, and the growth of our time with the step count (N steps: at most N^2 nodes).
//
// Then a 20-year payer swap cancellable each year from the tenth (its right to cancel a
// 10Y x 10Y Bermudan receiver swaption) on Hull-White at 50 steps per coupon period: the
// option as the cancellable-swap functions value it, through the tree-option export (the
// swap itself is a discounting of its two legs), beside QuantLib's TreeSwaptionEngine on
// the same Bermudan swaption with the same step length.
//
// QuantLib's lattice roll-back is compiled with OpenMP in Debian's build: it is timed on
// one thread, as ours runs (with its default threads a valuation takes far longer).
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <tovic/Calendar.h>
#include <tovic/RateCurve.h>

#include "TimeReporter.h"
#include "korrint/KorrintExports.h"

#ifdef QV_HAVE_QUANTLIB
#include <ql/models/shortrate/onefactormodels/blackkarasinski.hpp>
#include <ql/models/shortrate/onefactormodels/hullwhite.hpp>
#include <ql/pricingengines/swaption/treeswaptionengine.hpp>

#include "SwaptionDealQuantLib.h"
#endif
#include "SwaptionDeal.h"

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

// The cancellable swap: value date kValue, 20 years from it, 4.5% semi-annual fixed,
// cancellable on every anniversary from the tenth to the nineteenth.
const int32_t kCancelMaturity = Serial(2044, 1, 15);
const double kCancelFixed = 0.045;
const int32_t kCancelSteps = 50;
// Coupon periods from the value date to the swap's end: QuantLib's grid spans them.
const int32_t kCancelPeriods = 40;

std::vector<int32_t> CancellationDates()
{
    std::vector<int32_t> dates;
    for (int32_t year = 2034; year <= 2043; ++year)
        dates.push_back(Serial(year, 1, 15));
    return dates;
}

// Lattice nodes of one valuation of the same option (the export keeps none of its own).
int32_t CancellationNodes()
{
    TBondTerms t;
    t.valueDate = kValue;
    t.dated = kValue;
    t.maturity = kCancelMaturity;
    t.coupon = kCancelFixed;
    std::vector<std::pair<int32_t, double>> rows;
    for (int32_t d : CancellationDates())
        rows.emplace_back(d, 0.0);
    TTreeDeal deal(EModelCode::HullWhite, EKind::Swaption, t, Bermudan(kValue, rows.back().first, rows), true,
                   kCancelSteps, MakeCurve(kValue, kCurve), Flat(0.01), kMeanReversion);
    deal.Value();
    return static_cast<const CIROTrinomialTree&>(*deal.model->GetLattice()).GetTotalNodeCount();
}

void OursCancellable(benchmark::State& state)
{
    const boost::shared_ptr<CRateCurve> schedule(new CRateCurve(Date(kValue)));
    for (int32_t d : CancellationDates())
        schedule->Add(Date(d), 0.0);
    const boost::shared_ptr<IRate> volatility(new CRate(0.01));
    const boost::shared_ptr<IRate> curve = MakeCurve(kValue, kCurve);
    const boost::shared_ptr<CDateVector> holidays(new CDateVector());
    ResultItem items[2] = {};
    ResultItemBuffer buffer {items, 1};
    char error[kKorrintErrorTextSize] = "";
    double value = 0.0;
    for (auto _ : state) {
        // The right to cancel a payer swap: a call on its fixed leg (a receiver swaption).
        if (!IROTreeOption(kValue, kValue, 0, 0, kCancelMaturity, Basis_30_360_US, 1, Freq_SemiAnnual, kCancelSteps, 3,
                           2, 5, 0, 100.0, kCancelFixed, kMeanReversion, true, false, schedule, volatility, curve,
                           holidays, &buffer, error)) {
            state.SkipWithError(error);
            break;
        }
        // Read as a constant: this library's in-out form of DoNotOptimize can hand back a
        // stale register for a value the compiler sees written only through a pointer.
        const double shown = items[0].Value;
        benchmark::DoNotOptimize(shown);
        value = shown;
    }
    const int32_t nodes = CancellationNodes();
    state.counters["nodes"] = nodes;
    state.counters["node_steps_per_s"] = benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate);
    g_Values["OursCancellable"] = value;
}

#ifdef QV_HAVE_QUANTLIB
void QuantLibCancellable(benchmark::State& state)
{
    const ql::Handle<ql::YieldTermStructure> curve = QuantLibCurve();
    TSwapTerms terms;
    terms.Effective = kValue;
    terms.Maturity = kCancelMaturity;
    terms.Fixed = kCancelFixed;
    terms.Type = ql::VanillaSwap::Receiver;
    const ql::ext::shared_ptr<ql::Swaption> swaption = QuantLibSwaption(curve, CancellationDates(), terms);
    const ql::ext::shared_ptr<ql::ShortRateModel> model =
        ql::ext::make_shared<ql::HullWhite>(curve, kMeanReversion, 0.01);
    swaption->setPricingEngine(
        ql::ext::make_shared<ql::TreeSwaptionEngine>(model, static_cast<ql::Size>(kCancelSteps * kCancelPeriods)));
    double value = 0.0;
    for (auto _ : state) {
        swaption->recalculate();
        value = swaption->NPV();
        benchmark::DoNotOptimize(value);
    }
    g_Values["QuantLibCancellable"] = value;
}
#endif

double Value(const std::string& name)
{
    const auto it = g_Values.find(name);
    return it == g_Values.end() ? 0.0 : it->second;
}

// The values and our time over QuantLib's, after the runs.
void PrintRatios(const qvbench::CTimeReporter& reporter)
{
    std::printf("\nvalues (per 100 of notional) and our time over QuantLib's\n");
    for (const char* model : {"HullWhite", "BlackKarasinski"}) {
        double first = 0.0;
        int32_t firstSteps = 0;
        for (int32_t steps : {10, 50, 100}) {
            const std::string suffix = std::string(model) + "/" + std::to_string(steps);
            const std::string ours = "Ours" + suffix;
            const std::string theirs = "QuantLib" + suffix;
            const double t = reporter.Seconds(ours);
            if (t <= 0.0)
                continue;
            if (first == 0.0) {
                first = t;
                firstSteps = steps;
            }
            std::printf("%-16s %3d steps/period: ours %.6f in %9.3f ms", model, steps, Value(ours), t * 1e3);
            const double q = reporter.Seconds(theirs);
            if (q > 0.0)
                std::printf("; QuantLib %.6f in %9.3f ms; ours / QuantLib = %.4f", Value(theirs), q * 1e3, t / q);
            const double grow = std::log(t / first) / std::log(static_cast<double>(steps) / firstSteps);
            if (steps != firstSteps)
                std::printf("; time ~ steps^%.2f", grow);
            std::printf("\n");
        }
    }
    const double ours = reporter.Seconds("OursCancellable");
    if (ours > 0.0) {
        std::printf("cancellable 20Y swap, Hull-White, %d steps/period: ours %.6f in %9.3f ms", kCancelSteps,
                    Value("OursCancellable"), ours * 1e3);
        const double q = reporter.Seconds("QuantLibCancellable");
        if (q > 0.0)
            std::printf("; QuantLib %.6f in %9.3f ms; ours / QuantLib = %.4f", Value("QuantLibCancellable"),
                        q * 1e3, ours / q);
        std::printf("\n");
    }
}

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
BENCHMARK(OursCancellable)->Unit(benchmark::kMillisecond);
#ifdef QV_HAVE_QUANTLIB
BENCHMARK(QuantLibCancellable)->Unit(benchmark::kMillisecond);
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
    return qvbench::RunBenchmarks(argc, argv, PrintRatios);
}
