// Korrint's cap strip and Black swaption model against QuantLib's Black engines on the same
// deals, in the same run; at the end each pair's ratio is printed (QuantLib's time over
// ours, so above 1 means ours is faster).
//
// The cap: a 10-year quarterly cap on a zero curve, priced from its terms as the cap export
// does (rate instrument, option, optlet schedule, deal map) with value, delta, gamma, theta
// and vega of every optlet in one pass. QuantLib's CapFloor with BlackCapFloorEngine gives
// its NPV and is revalued for the greeks: the curve moved up and down a basis point and the
// volatility up one point, each a full recalculation (theta, a move of the evaluation
// date, is left out on its side). A 1,000-optlet monthly strip shows that the cost grows
// with the optlets. The swaption: Korrint's model with its greeks on a 10-row swap map,
// QuantLib's Swaption with BlackSwaptionEngine recalculated for its NPV (its delta and
// vega come in the same calculation).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

#include "black/BlackModel.h"
#include "core/Option.h"
#include "optlets/OptletEvent.h"
#include "optlets/RegularOptletsBehaviour.h"
#include "rates/RateInstrument.h"
#include "swaption/BlackSwaptionModel.h"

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

// The cap from its terms, every figure of every optlet summed.
double OurCap(double maturity, int32_t frequency, const boost::shared_ptr<CZeroCurve>& curve)
{
    const CDateVectorPtr holidays = boost::make_shared<CDateVector>();
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);
    const boost::shared_ptr<IRate> vol = boost::make_shared<CRate>(kVol);
    boost::shared_ptr<IInstrument> instrument(new CRateInstrument(
        1.0, curve, boost::make_shared<CRate>(0.03), vol, CTamberDate(kEffective), CTamberDate(), CTamberDate(),
        CTamberDate(maturity), GetFrequency(frequency), basis, GetBDC(3, holidays)));
    IExerciseStylePtr style(new CEuropeanExercise(CTamberDate(), CTamberDate(maturity), 0.0));
    CVanillaOptionParameterSet set(true, CTamberDate(maturity), boost::make_shared<CBlackModel>(), instrument, style,
                                   curve, basis);
    IOptionPtr option(new CVanillaOption(set));
    CDealMapFactory factory;
    factory.AddBehaviour(boost::make_shared<CRegularOptletsBehaviour>(
        false, false, curve, curve, boost::make_shared<CRateList>(1e6), boost::make_shared<CRateList>(kStrike), vol,
        option, boost::make_shared<CBusinessDaysOffsetConvention>(2, holidays), false));
    const CDealMap map
        = factory.BuildDealMap(CTamberDate(kValueDate), CTamberDate(kValueDate), CTamberDate(kValueDate),
                               CTamberDate(maturity), instrument);
    double value = 0.0, greeks = 0.0;
    for (CDealMap::Position p = map.Begin(); p != map.End(); ++p) {
        const COptletEvent* e = qvfw::EventAs<COptletEvent>(p->second.get());
        value += e->Value;
        greeks += e->Delta + e->Gamma + e->Theta + e->Vega;
    }
    benchmark::DoNotOptimize(greeks);
    return value;
}

void OursCap10Y(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> curve = OurCurve();
    const double maturity = CTamberDate(2034, 3, 19).GetSerial();
    double value = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(value = OurCap(maturity, Freq_Quarterly, curve));
    state.counters["value"] = value;
}

void OursCap1000(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> curve = OurCurve();
    const double maturity = CTamberDate(2024 + 83, 7, 19).GetSerial(); // 1,000 months
    double value = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(value = OurCap(maturity, Freq_Monthly, curve));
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
    }
    state.counters["value"] = value;
}

void OursSwaption(benchmark::State& state)
{
    const TSwaptionMapPtr map = boost::make_shared<TSwaptionMap>();
    for (int i = 1; i <= 10; ++i)
        map->push_back(TSwaptionMapRow {0.5, 1e6, std::exp(-0.03 * (1.0 + 0.5 * i))});
    const CBasicSwaption swaption(true, kValueDate + 365, kVol, 0.033, kStrike, Basis_Act_360, Freq_SemiAnnual, map);
    CBlackSwaptionModel model;
    CResultSet out;
    for (auto _ : state) {
        model.Calculate(out, kValueDate, swaption);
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
        m.vol->setValue(up ? kVol + 1e-6 : kVol);
        up = !up;
        benchmark::DoNotOptimize(value = swaption.NPV());
    }
    state.counters["value"] = value;
}

// Keeps each run's time so that the ratios can be printed at the end.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration ? !m_Medians : run.aggregate_name == "median")) {
                if (run.run_type == Run::RT_Aggregate)
                    m_Medians = true;
                m_Seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        std::printf("\nQuantLib %s\n", QL_VERSION);
        const double cap = Time("OursCap10Y"), qlCap = Time("QuantLibCap10Y");
        const double swaption = Time("OursSwaption"), qlSwaption = Time("QuantLibSwaption");
        const double strip = Time("OursCap1000");
        if (cap > 0.0 && qlCap > 0.0)
            std::printf("cap 10y quarterly, value and greeks: QuantLib / ours = %.2f\n", qlCap / cap);
        if (swaption > 0.0 && qlSwaption > 0.0)
            std::printf("swaption: QuantLib / ours = %.2f\n", qlSwaption / swaption);
        if (cap > 0.0 && strip > 0.0)
            std::printf("time per optlet, 1,000 optlets over 40: %.2f\n", (strip / 1000.0) / (cap / 40.0));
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

} // namespace

BENCHMARK(OursCap10Y)->Name("OursCap10Y")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibCap10Y)->Name("QuantLibCap10Y")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursCap1000)->Name("OursCap1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursSwaption)->Name("OursSwaption")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibSwaption)->Name("QuantLibSwaption")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
