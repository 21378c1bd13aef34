// Long swap legs priced through their exports with risk figures: each call makes the
// leg and values it three times (base, one basis point up, one down) on a 40-point
// zero curve. Reported as legs per second; the listings of a very long schedule as rows
// per second. Each call gets a fresh copy of the curve, as
// the add-in builds its curve from the cells on every call: the discount factors a
// curve remembers must not carry over from one leg to the next.
#include <benchmark/benchmark.h>

#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "belmund/BelmundExports.h"

namespace
{

// Two kinds of benchmark share the value and effective dates set here. The price benchmarks build
// one source curve outside the timed loop, and inside it copy the curve, call an export and stop
// on failure. The listing benchmarks wrap their export in a lambda and pass it to
// ListLongSchedule, which owns the row storage and the loop. An export reports failure by
// returning false, and its error text then becomes the benchmark's message.
double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

const double kValueDate = Serial(2024, 3, 13);
const double kEffectiveDate = Serial(2024, 3, 15);
const double kMaturityDate = Serial(2054, 3, 15);

boost::shared_ptr<CZeroCurve> FortyPointCurve()
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(
        CTamberDate(kValueDate), boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetInterpolateDiscountFactors(false);
    // Day 0 is added by itself, so the loop starts at 1 and the curve has 40 points. The last is
    // at day 39 * 292 = 11388 with rate 0.030 + 0.0004 * 39 = 0.0456, beyond the 30-year maturity
    // at day 10959.
    curve->Add(CZeroCurveRow(0, 0.030, true));
    for (int32_t point = 1; point < 40; ++point)
        curve->Add(CZeroCurveRow(point * 292, 0.030 + 0.0004 * point, true));  // to about 31.6 years
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return curve;
}

void FloatingLeg30YQuarterly(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> source = FortyPointCurve();
    const BelmundRatePtr margin = boost::make_shared<CRate>(0.001);
    const BelmundRatePtr notional = boost::make_shared<CRate>(1000000.0);
    const BelmundRatePtr past = boost::make_shared<CRate>(0.03);
    // An empty vector means no holidays.
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    char error[kBelmundErrorTextSize];
    double captured = 0.0;
    BondPriceResult result;
    for (auto _ : state)
    {
        // The copy is made inside the loop, so its cost is part of the time per leg. One copy
        // fills both curve arguments, and source itself is never handed to the export.
        const BelmundRatePtr curve = boost::make_shared<CZeroCurve>(*source);
        // The pair 3, 3 is a code for quarterly, not a count of months: the semi-annual leg passes
        // 2, 2 and the monthly schedules 4, 4. The first reset falls on the value date, so its
        // rate comes from past and not from the curve.
        const bool ok = FloatingLegPrice(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kMaturityDate, 3, 3,
                                         margin, notional, 2, past, curve, curve, Basis_Act_360, Basis_Act_360,
                                         Basis_Act_360, Basis_Act_360, 3, 2, false, holidays, true, true,
                                         &captured, &result, error);
        if (!ok)
        {
            // SkipWithError does not leave a range-for loop by itself, so the break is needed.
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    // kIsRate divides by the elapsed time. An iteration counts as one leg although it is valued
    // three times: 10,000 iterations in 2 seconds give 5,000 legs/s.
    state.counters["legs/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void FixedLeg30YSemiAnnual(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> source = FortyPointCurve();
    const BelmundRatePtr notional = boost::make_shared<CRate>(1000000.0);
    const BelmundRatePtr coupon = boost::make_shared<CRate>(0.045);
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    char error[kBelmundErrorTextSize];
    double annuity = 0.0, ratio = 0.0;
    BondPriceResult result;
    for (auto _ : state)
    {
        const BelmundRatePtr curve = boost::make_shared<CZeroCurve>(*source);
        const bool ok = FixedLegPrice(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kMaturityDate, 2, 2,
                                      notional, 2, coupon, curve, Basis_30_360_US, Basis_30_360_US,
                                      Basis_30_360_US, 3, true, false, holidays, true, &annuity, &ratio, &result,
                                      error);
        if (!ok)
        {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["legs/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// One schedule listed four ways: a monthly leg to the calendar's last day (about 96,000
// periods). Each listing should cost about the same per row, the coupon dates no more
// than the reset dates of the same leg.
const double kLastDay = Serial(9999, 12, 31);
// From 15 March 2024 there are 95,700 months to March 9999, nine more to 15 December and a part
// month to the 31st: 95,710 periods, which leaves 290 rows spare. A longer or more frequent
// schedule needs a larger number.
const int32_t kLongRows = 96000;

// Row must be named by the caller and must be the type the export writes, because the same
// TRowBuffer type carries every kind of row.
template <class Row, class Call>
void ListLongSchedule(benchmark::State& state, Call call)
{
    // Allocated once, before timing starts, and overwritten by each call. The buffer points into
    // this vector, so it must not be resized while the loop runs.
    std::vector<Row> rows(kLongRows);
    TRowBuffer buffer{rows.data(), kLongRows};
    char error[kBelmundErrorTextSize];
    int32_t count = 0;
    for (auto _ : state)
    {
        count = 0;
        if (!call(&buffer, &count, error))
        {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    // Uses the count from the last call for all iterations, which holds because every call lists
    // the same schedule.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                  benchmark::Counter::kIsRate);
}

void LongScheduleCouponDates(benchmark::State& state)
{
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    // Capturing by reference works because ListLongSchedule finishes with the lambda before
    // holidays goes out of scope.
    ListLongSchedule<TCouponDateRow>(state, [&](TRowBuffer* b, int32_t* n, char* e) {
        return SwapCouponDates(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kLastDay, 4, 4, 1, false, holidays,
                               b, n, e);
    });
}

void LongScheduleResetDates(benchmark::State& state)
{
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    ListLongSchedule<TResetDateRow>(state, [&](TRowBuffer* b, int32_t* n, char* e) {
        // The dates and the 4, 4, 1 codes match the coupon listing. Change them in both places, or
        // the two rows/s figures no longer compare the same leg.
        return SwapResetDates(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kLastDay, 4, 4, 1, 2, false,
                              holidays, b, n, e);
    });
}

void LongScheduleFloatingCashflows(benchmark::State& state)
{
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    // A CRate can stand wherever a curve is accepted. This one serves as margin, past rate and
    // both curves, so the listing does not depend on a 40-point curve that ends thousands of years
    // before the schedule does.
    const BelmundRatePtr flat = boost::make_shared<CRate>(0.03);
    const BelmundRatePtr notional = boost::make_shared<CRate>(1000000.0);
    ListLongSchedule<TLegCashflowRow>(state, [&](TRowBuffer* b, int32_t* n, char* e) {
        return FloatingLegCFM(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kLastDay, 4, 4, flat, notional, 2,
                              flat, flat, flat, Basis_Act_360, Basis_Act_360, Basis_Act_360, Basis_Act_360, 1, 2,
                              false, holidays, b, n, e);
    });
}

void LongScheduleFixedCashflows(benchmark::State& state)
{
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    const BelmundRatePtr flat = boost::make_shared<CRate>(0.03);
    const BelmundRatePtr notional = boost::make_shared<CRate>(1000000.0);
    ListLongSchedule<TLegCashflowRow>(state, [&](TRowBuffer* b, int32_t* n, char* e) {
        // Here flat is both the coupon and the discounting rate.
        return FixedLegCFM(kValueDate, kValueDate, kEffectiveDate, 0.0, 0.0, kLastDay, 4, 4, notional, 2, flat,
                           flat, Basis_30_360_US, Basis_30_360_US, Basis_30_360_US, 1, true, false, holidays, b, n,
                           e);
    });
}

}  // namespace

// The unit changes only how times are printed: milliseconds for a whole listing, microseconds for
// a single leg. The rate counters stay per second.
BENCHMARK(LongScheduleCouponDates)->Unit(benchmark::kMillisecond);
BENCHMARK(LongScheduleResetDates)->Unit(benchmark::kMillisecond);
BENCHMARK(LongScheduleFloatingCashflows)->Unit(benchmark::kMillisecond);
BENCHMARK(LongScheduleFixedCashflows)->Unit(benchmark::kMillisecond);
BENCHMARK(FloatingLeg30YQuarterly)->Unit(benchmark::kMicrosecond);
BENCHMARK(FixedLeg30YSemiAnnual)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
