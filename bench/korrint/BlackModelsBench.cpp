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
// (its delta and vega come in the same calculation).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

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
#include <ql/version.hpp>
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

void OursCap10Y(benchmark::State& state)
{
    TOurCap cap;
    const double maturity = CTamberDate(2034, 3, 19).GetSerial();
    double value = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(value = cap.Price(maturity, Freq_Quarterly));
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

void QuantLibCap10Y(benchmark::State& state)
{
    TQlMarket m;
    const ql::Schedule schedule(QlDate(kEffective), ql::Date(19, ql::March, 2034), ql::Period(ql::Quarterly),
                                ql::WeekendsOnly(), ql::ModifiedFollowing, ql::ModifiedFollowing,
                                ql::DateGeneration::Backward, false);
    const ql::Leg leg = ql::IborLeg(schedule, m.index).withNotionals(1e6).withPaymentDayCounter(ql::Actual360());
    ql::Cap cap(leg, std::vector<ql::Rate>(1, kStrike));
    m.index->addFixing(QlDate(kValueDate), 0.03, true);
    cap.setPricingEngine(
        ql::ext::make_shared<ql::BlackCapFloorEngine>(m.curve, ql::Handle<ql::Quote>(m.vol), ql::Actual365Fixed()));
    double value = 0.0;
    for (auto _ : state) {
        m.spread->setValue(0.0);
        m.vol->setValue(kVol);
        value = cap.NPV();
        m.spread->setValue(0.0001);
        benchmark::DoNotOptimize(cap.NPV());
        m.spread->setValue(-0.0001);
        benchmark::DoNotOptimize(cap.NPV());
        m.spread->setValue(0.0);
        m.vol->setValue(kVol + 0.01);
        benchmark::DoNotOptimize(cap.NPV());
        // Theta: the evaluation date a day later (the first caplet then fixed).
        m.vol->setValue(kVol);
        ql::Settings::instance().evaluationDate() = QlDate(kValueDate + 1);
        benchmark::DoNotOptimize(cap.NPV());
        ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
    }
    state.counters["value"] = value;
}

// The swaption through SwaptionPrice, its value with delta, gamma, theta and vega.
void OursSwaption(benchmark::State& state)
{
    const KorrintSwapMapPtr map = boost::make_shared<std::vector<TSwaptionMapRow>>();
    for (int i = 1; i <= 10; ++i)
        map->push_back(TSwaptionMapRow {0.5, 1e6, std::exp(-0.03 * (1.0 + 0.5 * i))});
    COptionResultSet out;
    char text[kKorrintErrorTextSize] = "";
    for (auto _ : state) {
        if (!SwaptionPrice(true, kValueDate, kValueDate + 365, 0.033, kStrike, kVol, Freq_SemiAnnual, 2, map, &out,
                           text))
            throw std::runtime_error(text);
        benchmark::DoNotOptimize(out.Items().data());
    }
    state.counters["value"] = out.Get(0);
}

void QuantLibSwaption(benchmark::State& state)
{
    TQlMarket m;
    const ql::Date start(19, ql::March, 2025), end(19, ql::March, 2030);
    const ql::Schedule fixed(start, end, ql::Period(ql::Semiannual), ql::WeekendsOnly(), ql::ModifiedFollowing,
                             ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
    const ql::Schedule floating(start, end, ql::Period(ql::Quarterly), ql::WeekendsOnly(), ql::ModifiedFollowing,
                                ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
    auto swap = ql::ext::make_shared<ql::VanillaSwap>(ql::Swap::Payer, 1e6, fixed, kStrike, ql::Actual360(), floating,
                                                      m.index, 0.0, ql::Actual360());
    ql::Swaption swaption(swap, ql::ext::make_shared<ql::EuropeanExercise>(ql::Date(17, ql::March, 2025)));
    swaption.setPricingEngine(ql::ext::make_shared<ql::BlackSwaptionEngine>(m.curve, ql::Handle<ql::Quote>(m.vol)));
    double value = 0.0;
    bool up = false;
    for (auto _ : state) {
        // A new volatility each time, so every NPV is a full calculation (its delta and
        // vega come with it).
        m.vol->setValue(up ? kVol + 1e-6 : kVol);
        up = !up;
        benchmark::DoNotOptimize(value = swaption.NPV());
        benchmark::DoNotOptimize(swaption.result<ql::Real>("vega"));
    }
    state.counters["value"] = value;
}

// The ratios, after the runs.
void PrintRatios(const qvbench::CTimeReporter& reporter)
{
    std::printf("\nQuantLib %s\n", QL_VERSION);
    const double cap = reporter.Seconds("OursCap10Y"), qlCap = reporter.Seconds("QuantLibCap10Y");
    const double swaption = reporter.Seconds("OursSwaption"), qlSwaption = reporter.Seconds("QuantLibSwaption");
    const double strip = reporter.Seconds("OursCap1000");
    if (cap > 0.0 && qlCap > 0.0)
        std::printf("cap 10y quarterly, value and greeks: QuantLib / ours = %.2f\n", qlCap / cap);
    if (swaption > 0.0 && qlSwaption > 0.0)
        std::printf("swaption: QuantLib / ours = %.2f\n", qlSwaption / swaption);
    if (cap > 0.0 && strip > 0.0)
        std::printf("time per optlet, 1,000 optlets over 40: %.2f\n", (strip / 1000.0) / (cap / 40.0));
}

} // namespace

BENCHMARK(OursCap10Y)->Name("OursCap10Y")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibCap10Y)->Name("QuantLibCap10Y")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursCap1000)->Name("OursCap1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursSwaption)->Name("OursSwaption")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibSwaption)->Name("QuantLibSwaption")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return qvbench::RunBenchmarks(argc, argv, PrintRatios); }
