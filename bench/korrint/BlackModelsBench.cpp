// Korrint's cap and swaption exports against QuantLib's Black engines on the same deals, in
// the same run; at the end each pair's ratio is printed (QuantLib's time over ours, so above
// 1 means ours is faster).
//
// The cap: a 10-year quarterly cap on a zero curve through IRODealPrice, which builds the
// strip from its terms and gives value, delta, gamma, theta and vega of every optlet in one
// pass. QuantLib's CapFloor with BlackCapFloorEngine gives its NPV and is revalued for the
// same greeks: the curve moved up and down a basis point, the volatility up one point and
// the evaluation date a day on, each a full recalculation. A 1,000-optlet monthly strip
// shows that the cost grows with the optlets. The swaption: SwaptionPrice with its greeks on
// a 10-row swap map, QuantLib's Swaption with BlackSwaptionEngine recalculated for its NPV
// (its delta and vega come in the same calculation). The ratios come from paired
// alternating rounds after the runs, each pair timed over the same stretch of the
// machine's load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include <boost/make_shared.hpp>

#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/exercise.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/capfloor.hpp>
#include <ql/instruments/swaption.hpp>
#include <ql/instruments/vanillaswap.hpp>
#include <ql/pricingengines/capfloor/blackcapfloorengine.hpp>
#include <ql/pricingengines/swaption/blackswaptionengine.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/zerocurve.hpp>
#include <ql/termstructures/yield/zerospreadedtermstructure.hpp>
#include <ql/time/calendars/weekendsonly.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/schedule.hpp>

#include <framework/DealMap.h>
#include <framework/OffsetConventions.h>
#include <tovic/BusinessDay.h>
#include <tovic/Interpolation.h>
#include <tovic/ZeroCurve.h>

#include <tovic/RateList.h>

#include "QuantLibBuild.h"
#include "TimeReporter.h"
#include "korrint/KorrintExports.h"

namespace ql = QuantLib;

namespace {

const double kValueDate = CTamberDate(2024, 3, 15).GetSerial();
const double kEffective = CTamberDate(2024, 3, 19).GetSerial();
const double kStrike = 0.032, kVol = 0.22;
const double kRates[] = {0.030, 0.031, 0.032, 0.033, 0.034, 0.035, 0.036, 0.037, 0.038, 0.039, 0.040};

boost::shared_ptr<CZeroCurve> OurCurve()
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(CTamberDate(kValueDate));
    for (int i = 0; i < 11; ++i)
        curve->Add(CZeroCurveRow(i == 0 ? 1 : 365 * i, kRates[i], true));
    curve->SetStartExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
    curve->SetEndExtrapolation(boost::make_shared<CNextItemInterpolation>());
    return curve;
}

// The cap through IRODealPrice, as the add-in calls it: the export builds the rate
// instrument, the option and the optlet schedule and sums every optlet's value, delta,
// gamma, theta and vega. The caller's objects (curve, lists, holidays) are made once.
struct TOurCap {
    boost::shared_ptr<CZeroCurve> curve = OurCurve();
    KorrintRateListPtr notional = boost::make_shared<CRateList>(1e6);
    KorrintRateListPtr strike = boost::make_shared<CRateList>(kStrike);
    KorrintRatePtr vol = boost::make_shared<CRate>(kVol);
    KorrintRatePtr fixings = boost::make_shared<CRate>(0.03);
    KorrintHolidaysPtr holidays = boost::make_shared<CDateVector>();
    COptionResultSet results;
    char text[kKorrintErrorTextSize] = "";

    double Price(double maturity, int32_t frequency)
    {
        const int32_t v = static_cast<int32_t>(kValueDate);
        if (!IRODealPrice(true, v, v, static_cast<int32_t>(kEffective), 0, 0, static_cast<int32_t>(maturity), 2, 3,
                          frequency, 2, false, true, notional, strike, vol, fixings, curve, curve, holidays, &results,
                          text))
            throw std::runtime_error(text);
        benchmark::DoNotOptimize(results.Items().data());
        return results.Get(0);
    }
};

const double kCapMaturity = CTamberDate(2034, 3, 19).GetSerial();

void OursCap10Y(benchmark::State& state)
{
    TOurCap cap;
    double value = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(value = cap.Price(kCapMaturity, Freq_Quarterly));
    state.counters["value"] = value;
}

void OursCap1000(benchmark::State& state)
{
    TOurCap cap;
    const double maturity = CTamberDate(2024 + 83, 7, 19).GetSerial(); // 1,000 months
    double value = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(value = cap.Price(maturity, Freq_Monthly));
    state.counters["value"] = value;
}

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

struct TQlMarket {
    ql::ext::shared_ptr<ql::SimpleQuote> spread = ql::ext::make_shared<ql::SimpleQuote>(0.0);
    ql::ext::shared_ptr<ql::SimpleQuote> vol = ql::ext::make_shared<ql::SimpleQuote>(kVol);
    ql::Handle<ql::YieldTermStructure> curve;
    ql::ext::shared_ptr<ql::IborIndex> index;

    TQlMarket()
    {
        ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
        std::vector<ql::Date> dates;
        std::vector<ql::Rate> rates;
        for (int i = 0; i < 11; ++i) {
            dates.push_back(QlDate(kValueDate + (i == 0 ? 0 : 365 * i)));
            rates.push_back(kRates[i]);
        }
        auto zero = ql::ext::make_shared<ql::ZeroCurve>(dates, rates, ql::Actual365Fixed(), ql::WeekendsOnly(),
                                                        ql::Linear(), ql::Compounded, ql::Annual);
        zero->enableExtrapolation();
        curve = ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::ZeroSpreadedTermStructure>(
            ql::Handle<ql::YieldTermStructure>(zero), ql::Handle<ql::Quote>(spread)));
        index = ql::ext::make_shared<ql::IborIndex>("Index", ql::Period(3, ql::Months), 2, ql::EURCurrency(),
                                                    ql::WeekendsOnly(), ql::ModifiedFollowing, false,
                                                    ql::Actual360(), curve);
    }
};

// QuantLib's cap, made once, with its NPV and the four revaluations of the greeks in
// each call.
struct TQlCap {
    TQlMarket m;
    ql::ext::shared_ptr<ql::Cap> cap;

    TQlCap()
    {
        const ql::Schedule schedule(QlDate(kEffective), ql::Date(19, ql::March, 2034), ql::Period(ql::Quarterly),
                                    ql::WeekendsOnly(), ql::ModifiedFollowing, ql::ModifiedFollowing,
                                    ql::DateGeneration::Backward, false);
        const ql::Leg leg = ql::IborLeg(schedule, m.index).withNotionals(1e6).withPaymentDayCounter(ql::Actual360());
        cap = ql::ext::make_shared<ql::Cap>(leg, std::vector<ql::Rate>(1, kStrike));
        m.index->addFixing(QlDate(kValueDate), 0.03, true);
        cap->setPricingEngine(ql::ext::make_shared<ql::BlackCapFloorEngine>(m.curve, ql::Handle<ql::Quote>(m.vol),
                                                                            ql::Actual365Fixed()));
    }

    double operator()() const
    {
        m.spread->setValue(0.0);
        m.vol->setValue(kVol);
        const double value = cap->NPV();
        m.spread->setValue(0.0001);
        benchmark::DoNotOptimize(cap->NPV());
        m.spread->setValue(-0.0001);
        benchmark::DoNotOptimize(cap->NPV());
        m.spread->setValue(0.0);
        m.vol->setValue(kVol + 0.01);
        benchmark::DoNotOptimize(cap->NPV());
        // Theta: the evaluation date a day later (the first caplet then fixed).
        m.vol->setValue(kVol);
        ql::Settings::instance().evaluationDate() = QlDate(kValueDate + 1);
        benchmark::DoNotOptimize(cap->NPV());
        ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
        return value;
    }
};

void QuantLibCap10Y(benchmark::State& state)
{
    const TQlCap cap;
    double value = 0.0;
    for (auto _ : state)
        value = cap();
    state.counters["value"] = value;
}

// The swaption through SwaptionPrice, its value with delta, gamma, theta and vega.
struct TOurSwaption {
    KorrintSwapMapPtr map = boost::make_shared<std::vector<TSwaptionMapRow>>();
    mutable COptionResultSet out;

    TOurSwaption()
    {
        for (int i = 1; i <= 10; ++i)
            map->push_back(TSwaptionMapRow {0.5, 1e6, std::exp(-0.03 * (1.0 + 0.5 * i))});
    }
    double operator()() const
    {
        char text[kKorrintErrorTextSize] = "";
        if (!SwaptionPrice(true, kValueDate, kValueDate + 365, 0.033, kStrike, kVol, Freq_SemiAnnual, 2, map, &out,
                           text))
            throw std::runtime_error(text);
        benchmark::DoNotOptimize(out.Items().data());
        return out.Get(0);
    }
};

void OursSwaption(benchmark::State& state)
{
    const TOurSwaption swaption;
    double value = 0.0;
    for (auto _ : state)
        value = swaption();
    state.counters["value"] = value;
}

// QuantLib's swaption, made once; a new volatility in each call, so every NPV is a full
// calculation (its delta and vega come with it).
struct TQlSwaption {
    TQlMarket m;
    ql::ext::shared_ptr<ql::Swaption> swaption;
    mutable bool up = false;

    TQlSwaption()
    {
        const ql::Date start(19, ql::March, 2025), end(19, ql::March, 2030);
        const ql::Schedule fixed(start, end, ql::Period(ql::Semiannual), ql::WeekendsOnly(), ql::ModifiedFollowing,
                                 ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
        const ql::Schedule floating(start, end, ql::Period(ql::Quarterly), ql::WeekendsOnly(), ql::ModifiedFollowing,
                                    ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
        auto swap = ql::ext::make_shared<ql::VanillaSwap>(ql::Swap::Payer, 1e6, fixed, kStrike, ql::Actual360(),
                                                          floating, m.index, 0.0, ql::Actual360());
        swaption =
            ql::ext::make_shared<ql::Swaption>(swap, ql::ext::make_shared<ql::EuropeanExercise>(ql::Date(17, ql::March, 2025)));
        swaption->setPricingEngine(
            ql::ext::make_shared<ql::BlackSwaptionEngine>(m.curve, ql::Handle<ql::Quote>(m.vol)));
    }
    double operator()() const
    {
        m.vol->setValue(up ? kVol + 1e-6 : kVol);
        up = !up;
        const double value = swaption->NPV();
        benchmark::DoNotOptimize(swaption->result<ql::Real>("vega"));
        return value;
    }
};

void QuantLibSwaption(benchmark::State& state)
{
    const TQlSwaption swaption;
    double value = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(value = swaption());
    state.counters["value"] = value;
}

// The time per optlet of the 1,000-optlet strip over the 40-optlet cap's, from the runs.
void PrintStripCost(const qvbench::CTimeReporter& reporter)
{
    const double cap = reporter.Seconds("OursCap10Y");
    const double strip = reporter.Seconds("OursCap1000");
    if (cap > 0.0 && strip > 0.0)
        std::printf("\ntime per optlet, 1,000 optlets over 40: %.2f\n", (strip / 1000.0) / (cap / 40.0));
}

} // namespace

BENCHMARK(OursCap10Y)->Name("OursCap10Y")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibCap10Y)->Name("QuantLibCap10Y")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursCap1000)->Name("OursCap1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursSwaption)->Name("OursSwaption")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibSwaption)->Name("QuantLibSwaption")->Unit(benchmark::kMicrosecond);

// After the runs the cap and the swaption are timed beside QuantLib's in paired
// alternating rounds (PairedRounds.h, the thread's CPU time) and the medians of the
// rounds' ratios printed, QuantLib's time over ours, with the QuantLib build. --rounds=N
// sets the rounds (default 15, 0 for none), --slice=S the seconds of CPU time each case
// is timed in a round (default 0.05).
int main(int argc, char** argv)
{
    qvbench::CTimeReporter reporter;
    return qvbench::RunBesideQuantLib(
        argc, argv,
        [](const qvbench::TRoundOptions& options) {
        TOurCap cap;
        const struct {
            const char* Name;
            std::function<double()> Ours, Theirs;
        } cases[] = {
            {"cap 10y quarterly, value and greeks", [&cap] { return cap.Price(kCapMaturity, Freq_Quarterly); },
             TQlCap()},
            {"swaption, value and greeks", TOurSwaption(), TQlSwaption()},
        };
        for (const auto& c : cases) {
            const qvbench::CPairedRounds r = qvbench::TimedRounds(options, {{"ours", c.Ours}, {"QuantLib", c.Theirs}});
            std::printf("%s: ours %.2f us, QuantLib %.2f us, QuantLib / ours = %.1f (medians of %d paired "
                        "rounds, CPU time)\n",
                        c.Name, 1e6 * r.MedianSeconds("ours"), 1e6 * r.MedianSeconds("QuantLib"),
                        r.MedianRatio("QuantLib", "ours"), r.Rounds());
        }
        },
        &reporter, [&reporter] { PrintStripCost(reporter); });
}
