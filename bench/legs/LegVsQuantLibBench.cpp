// A 30-year quarterly floating leg and a 30-year semi-annual fixed leg, each made and
// valued three times per call (base and the curve one basis point up and down) on a
// 40-point zero curve: through Belmund's exports, which build the curve and the leg in
// every call as the add-in does; beside QuantLib's IborLeg and FixedRateLeg made afresh
// in each call on curves built in it ("fresh"), and the QuantLib leg kept from call to
// call and valued on three curves built once ("kept"). Like is compared with like: both
// fixed legs pay equal coupons (QuantLib's accrues on the unadjusted schedule, whose
// 30/360 half-years are equal), both floating legs fix two business days early and pay
// on adjusted dates.
//
// The ratios are taken within paired alternating rounds (PairedRounds.h), each case on
// the thread's CPU time; the medians of the rounds are printed, with the QuantLib build
// the program runs against.
#include <cstdio>
#include <cstdlib>
#include <functional>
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

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "QuantLibBuild.h"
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

// One call of an export: the curve copied from the cells' points, the leg made and
// valued three times. Returns the value; a failed call stops the program.
std::function<double()> OursFloatingCall()
{
    struct TCall {
        boost::shared_ptr<CZeroCurve> Source = OurCurve();
        BelmundRatePtr Margin = boost::make_shared<CRate>(kMargin);
        BelmundRatePtr Notional = boost::make_shared<CRate>(kNotional);
        BelmundRatePtr Past = boost::make_shared<CRate>(0.03);
        BelmundHolidaysPtr Holidays = boost::make_shared<CDateVector>();
        double operator()() const
        {
            char error[kBelmundErrorTextSize];
            double captured = 0.0;
            BondPriceResult result;
            const BelmundRatePtr curve = boost::make_shared<CZeroCurve>(*Source);
            if (!FloatingLegPrice(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kMaturityDate, 3, 3, Margin,
                                  Notional, 2, Past, curve, curve, Basis_Act_360, Basis_Act_360, Basis_Act_360,
                                  Basis_Act_360, 3, 2, false, Holidays, true, true, &captured, &result, error)) {
                std::fprintf(stderr, "FloatingLegPrice: %s\n", error);
                std::exit(1);
            }
            return result.DirtyAmount;
        }
    };
    return TCall();
}

std::function<double()> OursFixedCall()
{
    struct TCall {
        boost::shared_ptr<CZeroCurve> Source = OurCurve();
        BelmundRatePtr Notional = boost::make_shared<CRate>(kNotional);
        BelmundRatePtr Coupon = boost::make_shared<CRate>(kCoupon);
        BelmundHolidaysPtr Holidays = boost::make_shared<CDateVector>();
        double operator()() const
        {
            char error[kBelmundErrorTextSize];
            double annuity = 0.0, ratio = 0.0;
            BondPriceResult result;
            const BelmundRatePtr curve = boost::make_shared<CZeroCurve>(*Source);
            if (!FixedLegPrice(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kMaturityDate, 2, 2, Notional, 2,
                               Coupon, curve, Basis_30_360_US, Basis_30_360_US, Basis_30_360_US, 3, true, false,
                               Holidays, true, &annuity, &ratio, &result, error)) {
                std::fprintf(stderr, "FixedLegPrice: %s\n", error);
                std::exit(1);
            }
            return result.DirtyAmount;
        }
    };
    return TCall();
}

void OursFloating(benchmark::State& state)
{
    const std::function<double()> call = OursFloatingCall();
    double value = 0.0;
    for (auto _ : state) {
        value = call();
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value;
}

void OursFixed(benchmark::State& state)
{
    const std::function<double()> call = OursFixedCall();
    double value = 0.0;
    for (auto _ : state) {
        value = call();
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value;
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

// The schedule's dates moved by the convention given (the payment dates are always
// moved modified following).
ql::Schedule QlSchedule(ql::Frequency frequency, ql::BusinessDayConvention accrual)
{
    return ql::Schedule(QlDate(kEffectiveDate), QlDate(kMaturityDate), ql::Period(frequency), ql::WeekendsOnly(),
                        accrual, accrual, ql::DateGeneration::Backward, false);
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
    leg.Flows = ql::IborLeg(QlSchedule(ql::Quarterly, ql::ModifiedFollowing), index)
                    .withNotionals(kNotional)
                    .withPaymentDayCounter(ql::Actual360())
                    .withPaymentAdjustment(ql::ModifiedFollowing)
                    .withFixingDays(2)
                    .withSpreads(kMargin);
    leg.Flows.push_back(ql::ext::make_shared<ql::SimpleCashFlow>(kNotional, leg.Flows.back()->date()));
}

void MakeQlFixed(TQlLeg& leg)
{
    // Accrued on the unadjusted dates: equal 30/360 half-years, as ours pays them.
    leg.Flows = ql::FixedRateLeg(QlSchedule(ql::Semiannual, ql::Unadjusted))
                    .withNotionals(kNotional)
                    .withCouponRates(kCoupon, ql::Thirty360(ql::Thirty360::USA))
                    .withPaymentAdjustment(ql::ModifiedFollowing);
    leg.Flows.push_back(ql::ext::make_shared<ql::SimpleCashFlow>(kNotional, leg.Flows.back()->date()));
}

// The base curve and the curves one basis point up and down.
struct TQlCurves {
    ql::ext::shared_ptr<ql::YieldTermStructure> Curve[3];
};

TQlCurves BuildQlCurves()
{
    TQlCurves c;
    const double shifts[3] = {0.0, 0.0001, -0.0001};
    for (int i = 0; i < 3; ++i)
        c.Curve[i] = QlCurve(shifts[i]);
    return c;
}

// Base value and the two shifted values of the leg on the three curves.
double ValueThreeTimes(TQlLeg& leg, const TQlCurves& curves)
{
    const ql::Date today = QlDate(kValueDate);
    double sum = 0.0;
    for (const auto& curve : curves.Curve) {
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

// A leg made and valued on curves built in the same call.
template <void (*Make)(TQlLeg&)>
double QuantLibFreshCall()
{
    TQlLeg leg;
    Make(leg);
    return ValueThreeTimes(leg, BuildQlCurves());
}

template <void (*Make)(TQlLeg&)>
void QuantLibFresh(benchmark::State& state)
{
    QlSetUp();
    double value = 0.0;
    for (auto _ : state) {
        value = QuantLibFreshCall<Make>();
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value / 3.0;
}

// The leg made once, valued on curves built once: only the relinking and the values are
// timed.
template <void (*Make)(TQlLeg&)>
struct TQlKept {
    TQlKept() : Curves(BuildQlCurves()) { Make(Leg); }
    double operator()() { return ValueThreeTimes(Leg, Curves); }
    TQlLeg Leg;
    TQlCurves Curves;
};

template <void (*Make)(TQlLeg&)>
void QuantLibKept(benchmark::State& state)
{
    QlSetUp();
    TQlKept<Make> kept;
    double value = 0.0;
    for (auto _ : state) {
        value = kept();
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value / 3.0;
}

}  // namespace

BENCHMARK(OursFloating)->Name("OursFloating")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibFresh<MakeQlFloating>)->Name("QuantLibFreshFloating")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibKept<MakeQlFloating>)->Name("QuantLibKeptFloating")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFixed)->Name("OursFixed")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibFresh<MakeQlFixed>)->Name("QuantLibFreshFixed")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibKept<MakeQlFixed>)->Name("QuantLibKeptFixed")->Unit(benchmark::kMicrosecond);

// --rounds=N sets the paired rounds (default 15, 0 for none), --slice=S the seconds of
// CPU time each case is timed in a round (default 0.05).
int main(int argc, char** argv)
{
    return qvbench::RunBesideQuantLib(argc, argv, [](const qvbench::TRoundOptions& options) {
        QlSetUp();
        TQlKept<MakeQlFloating> keptFloating;
        TQlKept<MakeQlFixed> keptFixed;
        const struct {
            const char* Name;
            std::function<double()> Ours, Fresh, Kept;
        } legs[] = {
            {"Floating", OursFloatingCall(), &QuantLibFreshCall<MakeQlFloating>, std::ref(keptFloating)},
            {"Fixed", OursFixedCall(), &QuantLibFreshCall<MakeQlFixed>, std::ref(keptFixed)},
        };
        for (const auto& leg : legs) {
            const qvbench::CPairedRounds r =
                qvbench::TimedRounds(options, {{"ours", leg.Ours}, {"fresh", leg.Fresh}, {"kept", leg.Kept}});
            std::printf("%-8s ours %7.1f us   QuantLib fresh %7.1f us   kept %7.1f us   "
                        "ours / fresh = %.2f   ours / kept = %.2f   (medians of %d paired rounds, CPU time)\n",
                        leg.Name, 1e6 * r.MedianSeconds("ours"), 1e6 * r.MedianSeconds("fresh"),
                        1e6 * r.MedianSeconds("kept"), r.MedianRatio("ours", "fresh"), r.MedianRatio("ours", "kept"),
                        r.Rounds());
        }
    });
}
