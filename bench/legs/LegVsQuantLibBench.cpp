// A 30-year quarterly floating leg and a 30-year semi-annual fixed leg, each made and
// valued three times per call (base and the curve one basis point up and down) on a
// 40-point zero curve: through Belmund's exports, with QuantLib's IborLeg and
// FixedRateLeg made afresh in each call, and with the QuantLib leg kept from call to
// call and only its curves relinked. Each call builds its curves anew, as the add-in
// builds its curve from the cells on every call. At the end the two ratios of each leg
// are printed: our time over QuantLib's fresh time and over its relinked time.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/fixedratecoupon.hpp>
#include <ql/cashflows/iborcoupon.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/zerocurve.hpp>
#include <ql/time/calendars/weekendsonly.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>
#include <ql/version.hpp>

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "belmund/BelmundExports.h"

namespace
{

namespace ql = QuantLib;

double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

const double kValueDate = Serial(2024, 3, 13);
const double kEffectiveDate = Serial(2024, 3, 15);
const double kMaturityDate = Serial(2054, 3, 15);
const double kNotional = 1000000.0;
const double kMargin = 0.001;
const double kCoupon = 0.045;
const int32_t kPoints = 40;
const int32_t kPointSpacing = 292;  // days: the last point at about 31.6 years

double PointRate(int32_t point) { return 0.030 + 0.0004 * point; }

// ---- Belmund ----

boost::shared_ptr<CZeroCurve> OurCurve()
{
    auto curve = boost::make_shared<CZeroCurve>(CTamberDate(kValueDate),
                                                boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetInterpolateDiscountFactors(false);
    for (int32_t point = 0; point < kPoints; ++point)
        curve->Add(CZeroCurveRow(point * kPointSpacing, PointRate(point), true));
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return curve;
}

void OursFloating(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> source = OurCurve();
    const BelmundRatePtr margin = boost::make_shared<CRate>(kMargin);
    const BelmundRatePtr notional = boost::make_shared<CRate>(kNotional);
    const BelmundRatePtr past = boost::make_shared<CRate>(0.03);
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    char error[kBelmundErrorTextSize];
    double captured = 0.0;
    BondPriceResult result;
    for (auto _ : state) {
        const BelmundRatePtr curve = boost::make_shared<CZeroCurve>(*source);
        if (!FloatingLegPrice(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kMaturityDate, 3, 3, margin,
                              notional, 2, past, curve, curve, Basis_Act_360, Basis_Act_360, Basis_Act_360,
                              Basis_Act_360, 3, 2, false, holidays, true, true, &captured, &result, error)) {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["value"] = result.DirtyAmount;
}

void OursFixed(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> source = OurCurve();
    const BelmundRatePtr notional = boost::make_shared<CRate>(kNotional);
    const BelmundRatePtr coupon = boost::make_shared<CRate>(kCoupon);
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    char error[kBelmundErrorTextSize];
    double annuity = 0.0, ratio = 0.0;
    BondPriceResult result;
    for (auto _ : state) {
        const BelmundRatePtr curve = boost::make_shared<CZeroCurve>(*source);
        if (!FixedLegPrice(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kMaturityDate, 2, 2, notional, 2,
                           coupon, curve, Basis_30_360_US, Basis_30_360_US, Basis_30_360_US, 3, true, false,
                           holidays, true, &annuity, &ratio, &result, error)) {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["value"] = result.DirtyAmount;
}

// ---- QuantLib ----

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// The same points as ours: annually compounded actual/365 zero rates, moved by a shift.
ql::ext::shared_ptr<ql::YieldTermStructure> QlCurve(double shift)
{
    std::vector<ql::Date> dates;
    std::vector<ql::Rate> rates;
    for (int32_t point = 0; point < kPoints; ++point) {
        dates.push_back(QlDate(kValueDate + point * kPointSpacing));
        rates.push_back(PointRate(point) + shift);
    }
    auto curve = ql::ext::make_shared<ql::ZeroCurve>(dates, rates, ql::Actual365Fixed(), ql::WeekendsOnly(),
                                                    ql::Linear(), ql::Compounded, ql::Annual);
    curve->enableExtrapolation();
    return curve;
}

ql::Schedule QlSchedule(ql::Frequency frequency)
{
    return ql::Schedule(QlDate(kEffectiveDate), QlDate(kMaturityDate), ql::Period(frequency), ql::WeekendsOnly(),
                        ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
}

// A leg on forecasting and discounting handles, with the notional paid at maturity.
struct TQlLeg {
    ql::RelinkableHandle<ql::YieldTermStructure> Forecast;
    ql::RelinkableHandle<ql::YieldTermStructure> Discount;
    ql::Leg Flows;
};

void MakeQlFloating(TQlLeg& leg)
{
    auto index = ql::ext::make_shared<ql::IborIndex>("Index", ql::Period(3, ql::Months), 2, ql::EURCurrency(),
                                                     ql::WeekendsOnly(), ql::ModifiedFollowing, false,
                                                     ql::Actual360(), leg.Forecast);
    leg.Flows = ql::IborLeg(QlSchedule(ql::Quarterly), index)
                    .withNotionals(kNotional)
                    .withPaymentDayCounter(ql::Actual360())
                    .withPaymentAdjustment(ql::ModifiedFollowing)
                    .withFixingDays(2)
                    .withSpreads(kMargin);
    leg.Flows.push_back(ql::ext::make_shared<ql::SimpleCashFlow>(kNotional, leg.Flows.back()->date()));
}

void MakeQlFixed(TQlLeg& leg)
{
    leg.Flows = ql::FixedRateLeg(QlSchedule(ql::Semiannual))
                    .withNotionals(kNotional)
                    .withCouponRates(kCoupon, ql::Thirty360(ql::Thirty360::USA))
                    .withPaymentAdjustment(ql::ModifiedFollowing);
    leg.Flows.push_back(ql::ext::make_shared<ql::SimpleCashFlow>(kNotional, leg.Flows.back()->date()));
}

// Base value and the two shifted values on curves built for this call.
double ValueThreeTimes(TQlLeg& leg)
{
    const ql::Date today = QlDate(kValueDate);
    double sum = 0.0;
    for (double shift : {0.0, 0.0001, -0.0001}) {
        const ql::ext::shared_ptr<ql::YieldTermStructure> curve = QlCurve(shift);
        leg.Forecast.linkTo(curve);
        leg.Discount.linkTo(curve);
        sum += ql::CashFlows::npv(leg.Flows, **leg.Discount, false, today, today);
    }
    return sum;
}

// The evaluation date, and the first reset's fixing: it falls on the value date, where
// ours reads the past rate. Fixings are kept by index name, once for every leg.
void QlSetUp()
{
    ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
    ql::IborIndex("Index", ql::Period(3, ql::Months), 2, ql::EURCurrency(), ql::WeekendsOnly(), ql::ModifiedFollowing,
                  false, ql::Actual360())
        .addFixing(QlDate(kValueDate), 0.03, true);
}

template <void (*Make)(TQlLeg&)>
void QuantLibFresh(benchmark::State& state)
{
    QlSetUp();
    double value = 0.0;
    for (auto _ : state) {
        TQlLeg leg;
        Make(leg);
        value = ValueThreeTimes(leg);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value / 3.0;
}

template <void (*Make)(TQlLeg&)>
void QuantLibRelinked(benchmark::State& state)
{
    QlSetUp();
    TQlLeg leg;
    Make(leg);
    double value = 0.0;
    for (auto _ : state) {
        value = ValueThreeTimes(leg);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value / 3.0;
}

// Keeps each run's time per call so that the ratios can be printed at the end.
class CRatioReporter : public benchmark::ConsoleReporter
{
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
    void PrintRatios() const
    {
        std::printf("\nQuantLib %s, %s dates\n", QL_VERSION,
#ifdef QL_HIGH_RESOLUTION_DATE
                    "high-resolution"
#else
                    "day-resolution"
#endif
        );
        for (const char* leg : {"Floating", "Fixed"}) {
            const double ours = Time(std::string("Ours") + leg);
            const double fresh = Time(std::string("QuantLibFresh") + leg);
            const double relinked = Time(std::string("QuantLibRelinked") + leg);
            if (ours > 0.0 && fresh > 0.0 && relinked > 0.0)
                std::printf("%-8s ours / QuantLib fresh = %.2f   ours / QuantLib relinked = %.2f\n", leg,
                            ours / fresh, ours / relinked);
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

}  // namespace

BENCHMARK(OursFloating)->Name("OursFloating")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibFresh<MakeQlFloating>)->Name("QuantLibFreshFloating")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibRelinked<MakeQlFloating>)->Name("QuantLibRelinkedFloating")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFixed)->Name("OursFixed")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibFresh<MakeQlFixed>)->Name("QuantLibFreshFixed")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibRelinked<MakeQlFixed>)->Name("QuantLibRelinkedFixed")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
