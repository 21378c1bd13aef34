// A 1Y x 5Y Bermudan payer swaption (exercisable each year from the first, semi-annual
// fixed leg) valued on trinomial Hull-White and Black-Karasinski lattices at 10, 50 and
// 100 steps per coupon period, and a 20-year payer swap cancellable each year from the
// tenth (its right to cancel, a 10Y x 10Y Bermudan receiver swaption) on Hull-White at 50:
// both sides doing one valuation's whole work in each call.
//
// Ours: the tree-option export, IROTreeOption, as the swaption and cancellable-swap
// functions call it: the bond of the fixed leg and its deal map, the exercise style, the
// model and the lattice made in the call, the option valued on it. QuantLib: the swap, the
// swaption, the model and TreeSwaptionEngine with its tree made in the call, then its NPV.
// On the same grid: QuantLib's tree has our lattice's own steps (the times of its step
// ends), so that both sides fit and roll back the same steps to the same end, the last
// exercise date under Hull-White, whose lattice prices the bond beyond it in closed form,
// and the swap's end under Black-Karasinski; under Hull-White QuantLib's grid also holds
// the swap's payment dates after the last exercise (two steps more), since its engine
// rolls the swap back from its end to value it (those two steps of half a year each move
// its value by about 0.3% from that of a fine grid to the end). Its fixed coupons are a
// half-year's rate each, as ours are, and its floating leg is worth par at every reset.
//
// The ratios are ours over QuantLib's in paired alternating rounds (PairedRounds.h: each
// pair timed in turn over the same stretch of the machine's load, on the thread's CPU
// time), the medians of the rounds, with the QuantLib build the program runs against.
// Node-steps per second: our lattice's nodes (a valuation's work, the build and the
// roll-back both passing over each) over our time per call. QuantLib's lattice roll-back
// is compiled with OpenMP in Debian's build: it is timed on one thread, as ours runs.
//
// --rounds=N (default 5, 0 for none) and --slice=S (default 0.05 s) set the rounds; each
// case is timed over at least eight calls a round.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <ql/models/shortrate/onefactormodels/blackkarasinski.hpp>
#include <ql/models/shortrate/onefactormodels/hullwhite.hpp>
#include <ql/pricingengines/swaption/treeswaptionengine.hpp>
#include <ql/timegrid.hpp>

#include <tovic/Calendar.h>
#include <tovic/RateCurve.h>

#include "PairedRounds.h"
#include "QuantLibBuild.h"
#include "SwaptionDeal.h"
#include "SwaptionDealQuantLib.h"
#include "korrint/KorrintExports.h"

using namespace swaptiondeal;

namespace {

double Volatility(bool hullWhite) { return hullWhite ? 0.01 : 0.2; }

// One deal on one model at one step count.
struct TTreeCase {
    std::string name;
    bool hullWhite = true;
    int32_t steps = 0;
    int32_t maturity = kMaturity;
    double fixed = kFixed;
    bool receiver = false;  // the right to receive the fixed rate (a call on the fixed leg)
    std::vector<int32_t> exercise = kExercise;
};

// The 20-year swap cancellable each year from the tenth to the nineteenth.
TTreeCase Cancellable()
{
    TTreeCase c;
    c.name = "Cancellable/HullWhite/50";
    c.steps = 50;
    c.maturity = DealSerial(2044, 1, 15);
    c.fixed = 0.045;
    c.receiver = true;
    c.exercise.clear();
    for (int32_t year = 2034; year <= 2043; ++year)
        c.exercise.push_back(DealSerial(year, 1, 15));
    return c;
}

std::vector<TTreeCase> Cases()
{
    std::vector<TTreeCase> cases;
    for (bool hullWhite : {true, false})
        for (int32_t steps : {10, 50, 100}) {
            TTreeCase c;
            c.name = std::string(hullWhite ? "HullWhite" : "BlackKarasinski") + "/" + std::to_string(steps);
            c.hullWhite = hullWhite;
            c.steps = steps;
            cases.push_back(c);
        }
    cases.push_back(Cancellable());
    return cases;
}

// The swaption or the cancellable swap's option through the export, its inputs made once
// as the add-in's front-end makes them before the call; one call values it (result 0).
class COurCall {
public:
    explicit COurCall(const TTreeCase& c)
        : m_Case(c), m_Schedule(new CRateCurve(Date(kValue))), m_Volatility(new CRate(Volatility(c.hullWhite))), m_Curve(MakeCurve(kValue, kCurve)), m_Holidays(new CDateVector())
    {
        for (int32_t d : c.exercise)
            m_Schedule->Add(Date(d), 0.0);
    }

    double operator()() const
    {
        ResultItem items[2] = {};
        ResultItemBuffer buffer {items, 1};
        char error[kKorrintErrorTextSize] = "";
        const int32_t effective = m_Case.maturity == kMaturity ? kEffective : kValue;
        if (!IROTreeOption(kValue, effective, 0, 0, m_Case.maturity, Basis_30_360_US, 1, Freq_SemiAnnual, m_Case.steps,
                           3, m_Case.hullWhite ? 2 : 4, 5, 0, 100.0, m_Case.fixed, kMeanReversion, m_Case.receiver,
                           false, m_Schedule, m_Volatility, m_Curve, m_Holidays, &buffer, error)) {
            std::fprintf(stderr, "%s: %s\n", m_Case.name.c_str(), error);
            std::exit(1);
        }
        return items[0].Value;
    }

private:
    TTreeCase m_Case;
    boost::shared_ptr<CRateCurve> m_Schedule;
    boost::shared_ptr<IRate> m_Volatility;
    boost::shared_ptr<IRate> m_Curve;
    boost::shared_ptr<CDateVector> m_Holidays;
};

// Our lattice of a case, as the export builds it (the same dates, steps and model), read
// once: its steps' end dates in years from the value date (step 0 ends on it) and its
// nodes.
struct TOurLattice {
    std::vector<double> times;
    int64_t nodes = 0;
};

TOurLattice LatticeOf(const TTreeCase& c)
{
    TBondTerms t;
    t.valueDate = kValue;
    t.dated = c.maturity == kMaturity ? kEffective : kValue;
    t.maturity = c.maturity;
    t.coupon = c.fixed;
    std::vector<std::pair<int32_t, double>> rows;
    for (int32_t d : c.exercise)
        rows.emplace_back(d, 0.0);
    TTreeDeal deal(c.hullWhite ? EModelCode::HullWhite : EModelCode::BlackKarasinski, EKind::Swaption, t,
                   Bermudan(kValue, rows.back().first, rows), c.receiver, c.steps, MakeCurve(kValue, kCurve),
                   Flat(Volatility(c.hullWhite)), kMeanReversion);
    deal.Value();
    const CIROTrinomialTree& tree = static_cast<const CIROTrinomialTree&>(*deal.model->GetLattice());
    TOurLattice lattice;
    for (int32_t i = 0; i < tree.GetStepCount(); ++i)
        lattice.times.push_back((tree.GetStep(i).EndDate - kValue) / 365.0);
    lattice.nodes = tree.GetTotalNodeCount();
    return lattice;
}

// QuantLib's grid for a case: our lattice's step ends, and the swap's payment dates after
// the lattice's end, from which its engine rolls the swap back.
ql::TimeGrid QuantLibGrid(const TTreeCase& c, const TOurLattice& ours)
{
    std::vector<ql::Time> times = ours.times;
    const int32_t effective = c.maturity == kMaturity ? kEffective : kValue;
    const ql::Schedule schedule(QlDate(effective), QlDate(c.maturity), ql::Period(6, ql::Months), ql::NullCalendar(),
                                ql::Unadjusted, ql::Unadjusted, ql::DateGeneration::Backward, false);
    for (const ql::Date& d : schedule.dates()) {
        const double t = static_cast<double>(d.serialNumber() - kValue) / 365.0;
        if (t > times.back() + 1e-9)
            times.push_back(t);
    }
    return ql::TimeGrid(times.begin(), times.end());
}

// QuantLib's side of a case: the swap and the swaption, the model and the engine with its
// tree made in the call, then the NPV.
class CQuantLibCall {
public:
    CQuantLibCall(const TTreeCase& c, const TOurLattice& ours)
        : m_Case(c), m_Curve(QuantLibCurve()), m_Grid(QuantLibGrid(c, ours))
    {
    }

    double operator()() const
    {
        TSwapTerms terms;
        terms.Effective = m_Case.maturity == kMaturity ? kEffective : kValue;
        terms.Maturity = m_Case.maturity;
        terms.Fixed = m_Case.fixed;
        terms.Type = m_Case.receiver ? ql::VanillaSwap::Receiver : ql::VanillaSwap::Payer;
        const ql::ext::shared_ptr<ql::Swaption> swaption = QuantLibSwaption(m_Curve, m_Case.exercise, terms);
        ql::ext::shared_ptr<ql::ShortRateModel> model;
        if (m_Case.hullWhite)
            model = ql::ext::make_shared<ql::HullWhite>(m_Curve, kMeanReversion, Volatility(true));
        else
            model = ql::ext::make_shared<ql::BlackKarasinski>(m_Curve, kMeanReversion, Volatility(false));
        swaption->setPricingEngine(ql::ext::make_shared<ql::TreeSwaptionEngine>(model, m_Grid));
        return swaption->NPV();
    }

    size_t Steps() const { return m_Grid.size() - 1; }

private:
    TTreeCase m_Case;
    ql::Handle<ql::YieldTermStructure> m_Curve;
    ql::TimeGrid m_Grid;
};

// Each case's two calls and what is printed of it.
struct TSides {
    TTreeCase c;
    TOurLattice lattice;
    COurCall ours;
    CQuantLibCall theirs;
    explicit TSides(const TTreeCase& tc) : c(tc), lattice(LatticeOf(tc)), ours(tc), theirs(tc, lattice) {}
};

std::vector<TSides>& AllSides()
{
    static std::vector<TSides> sides = [] {
        UseOneThread();
        std::vector<TSides> out;
        for (const TTreeCase& c : Cases())
            out.emplace_back(c);
        return out;
    }();
    return sides;
}

// One side of a case in Google Benchmark's runs: ours with our lattice's nodes and
// node-steps a second, QuantLib's with its steps.
void Side(benchmark::State& state, size_t index, bool ours)
{
    const TSides& s = AllSides()[index];
    double value = 0.0;
    for (auto _ : state) {
        value = ours ? s.ours() : s.theirs();
        benchmark::DoNotOptimize(value);
    }
    if (ours) {
        state.counters["nodes"] = static_cast<double>(s.lattice.nodes);
        state.counters["node_steps_per_s"] =
            benchmark::Counter(static_cast<double>(s.lattice.nodes), benchmark::Counter::kIsIterationInvariantRate);
    } else {
        state.counters["steps"] = static_cast<double>(s.theirs.Steps());
    }
}

// The cases' values, our node-steps a second, and our time over QuantLib's.
void PrintRounds(const qvbench::TRoundOptions& options)
{
    std::vector<TSides>& sides = AllSides();
    qvbench::CPairedRounds rounds;
    for (const TSides& s : sides) {
        rounds.Add("Ours" + s.c.name, std::cref(s.ours));
        rounds.Add("QuantLib" + s.c.name, std::cref(s.theirs));
    }
    rounds.Run(options);
    std::printf("\nper valuation, medians of %d paired rounds (values per 100 of notional)\n", rounds.Rounds());
    double first = 0.0;
    int32_t firstSteps = 0;
    for (const TSides& s : sides) {
        const double ours = rounds.MedianSeconds("Ours" + s.c.name);
        const double theirs = rounds.MedianSeconds("QuantLib" + s.c.name);
        std::printf("%-26s ours %.6f in %9.3f ms (%zu steps, %lld nodes: %6.1f M node-steps/s); QuantLib %.6f in "
                    "%9.3f ms (%zu steps); ours / QuantLib = %.4f",
                    s.c.name.c_str(), s.ours(), ours * 1e3, s.lattice.times.size() - 1,
                    static_cast<long long>(s.lattice.nodes), 1e-6 * static_cast<double>(s.lattice.nodes) / ours,
                    s.theirs(), theirs * 1e3, s.theirs.Steps(),
                    rounds.MedianRatio("Ours" + s.c.name, "QuantLib" + s.c.name));
        if (s.c.steps == 10 || first == 0.0) {
            first = ours;
            firstSteps = s.c.steps;
        } else if (s.c.name.find("Cancellable") == std::string::npos) {
            std::printf("; ours ~ steps^%.2f", std::log(ours / first) / std::log(double(s.c.steps) / firstSteps));
        }
        std::printf("\n");
    }
}

void RegisterCases()
{
    const std::vector<TTreeCase> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        for (bool ours : {true, false})
            benchmark::RegisterBenchmark(((ours ? "Ours/" : "QuantLib/") + cases[i].name).c_str(), Side, i, ours)
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const qvbench::TRoundOptions options = qvbench::ReadRoundOptions(argc, argv, qvbench::TRoundOptions {5, 0.05});
    RegisterCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qvbench::PrintQuantLibBuild();
    if (options.Rounds > 0)
        PrintRounds(options);
    return 0;
}
