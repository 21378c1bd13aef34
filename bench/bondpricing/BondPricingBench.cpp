// A 30-year semi-annual US Treasury bond priced with every risk figure from a yield, and
// its yield solved from a clean price: through the module's exports (which build the bond
// and its schedule on every call, as a worksheet call does) and through QuantLib's
// BondFunctions, on a FixedRateBond made afresh in each call and on one made once and
// kept. At the end the leads are printed: QuantLib's time over ours.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <ql/instruments/bonds/fixedratebond.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/settings.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/schedule.hpp>
#include <ql/version.hpp>

#include <tovic/Calendar.h>
#include <tovic/TamberDate.h>

#include "LeadReporter.h"
#include "qvmod/BondPricingExports.h"

namespace {

namespace ql = QuantLib;
namespace bond = qvmod::bond;

double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

const double kSettlement = Serial(2024, 4, 3);
const double kDated = Serial(2024, 1, 15);
const double kMaturity = Serial(2054, 1, 15);
const double kCoupon = 0.045;
const double kYield = 0.05;
const double kCleanPrice = 98.5;

// ---- the module ----

void OursPrice(benchmark::State& state)
{
    const bond::HolidaysPtr holidays = boost::make_shared<CDateVector>();
    double figures[bond::kPriceFigureCount];
    char error[qvmod::kModuleErrorTextSize];
    for (auto _ : state) {
        if (!BondXX_Price(bond::Country_US, kYield, kSettlement, kDated, 0.0, 0.0, kMaturity, 100.0, kCoupon, holidays,
                          figures, error)) {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(figures);
    }
    state.counters["clean"] = figures[bond::Price_Clean];
    state.counters["convexity"] = figures[bond::Price_Convexity];
}

void OursYield(benchmark::State& state)
{
    const bond::HolidaysPtr holidays = boost::make_shared<CDateVector>();
    double figures[bond::kPriceFigureCount];
    char error[qvmod::kModuleErrorTextSize];
    for (auto _ : state) {
        if (!BondXX_Yield(bond::Country_US, kCleanPrice, kSettlement, kDated, 0.0, 0.0, kMaturity, 100.0, kCoupon,
                          holidays, figures, error)) {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(figures);
    }
    state.counters["yield"] = figures[bond::Price_Yield];
}

// ---- QuantLib ----

struct TQlBond {
    ql::Schedule schedule;
    ql::DayCounter dayCounter;
    ql::FixedRateBond bond;
};

TQlBond MakeQlBond()
{
    const ql::Schedule schedule(ql::Date(static_cast<ql::Date::serial_type>(kDated)),
                                ql::Date(static_cast<ql::Date::serial_type>(kMaturity)), ql::Period(ql::Semiannual),
                                ql::NullCalendar(), ql::Unadjusted, ql::Unadjusted, ql::DateGeneration::Backward,
                                false);
    // The coupons carry their reference periods: the day count needs no schedule of its own
    // (with one, each year fraction searches it).
    const ql::DayCounter dc = ql::ActualActual(ql::ActualActual::ISMA);
    return {schedule, dc, ql::FixedRateBond(0, 100.0, schedule, {kCoupon}, dc, ql::Unadjusted)};
}

// The price with every risk figure: clean price, accrued interest, Macaulay and modified
// durations, convexity and the value of a basis point.
void QlPriceFigures(const TQlBond& q, const ql::Date& settlement, double* figures)
{
    const ql::InterestRate y(kYield, q.dayCounter, ql::Compounded, ql::Semiannual);
    figures[0] = ql::BondFunctions::cleanPrice(q.bond, y, settlement);
    figures[1] = ql::BondFunctions::accruedAmount(q.bond, settlement);
    figures[2] = ql::BondFunctions::duration(q.bond, y, ql::Duration::Macaulay, settlement);
    figures[3] = ql::BondFunctions::duration(q.bond, y, ql::Duration::Modified, settlement);
    figures[4] = ql::BondFunctions::convexity(q.bond, y, settlement);
    figures[5] = ql::BondFunctions::basisPointValue(q.bond, y, settlement);
}

double QlYield(const TQlBond& q, const ql::Date& settlement)
{
    return ql::BondFunctions::yield(q.bond, kCleanPrice, q.dayCounter, ql::Compounded, ql::Semiannual, settlement,
                                    1e-10);
}

// kept: the bond made once, outside the timed loop.
template <bool kept>
void QuantLibPrice(benchmark::State& state)
{
    const ql::Date settlement(static_cast<ql::Date::serial_type>(kSettlement));
    ql::Settings::instance().evaluationDate() = settlement;
    const TQlBond once = MakeQlBond();
    double figures[6] = {};
    for (auto _ : state) {
        if (kept) {
            QlPriceFigures(once, settlement, figures);
        } else {
            const TQlBond q = MakeQlBond();
            QlPriceFigures(q, settlement, figures);
        }
        benchmark::DoNotOptimize(figures);
    }
    state.counters["clean"] = figures[0];
    state.counters["convexity"] = figures[4];
}

template <bool kept>
void QuantLibYield(benchmark::State& state)
{
    const ql::Date settlement(static_cast<ql::Date::serial_type>(kSettlement));
    ql::Settings::instance().evaluationDate() = settlement;
    const TQlBond once = MakeQlBond();
    double yield = 0.0;
    for (auto _ : state) {
        yield = kept ? QlYield(once, settlement) : QlYield(MakeQlBond(), settlement);
        benchmark::DoNotOptimize(yield);
    }
    state.counters["yield"] = yield;
}

} // namespace

BENCHMARK(OursPrice)->Name("OursPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibPrice<false>)->Name("QuantLibFreshPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibPrice<true>)->Name("QuantLibKeptPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursYield)->Name("OursYield")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibYield<false>)->Name("QuantLibFreshYield")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantLibYield<true>)->Name("QuantLibKeptYield")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return qvbench::RunBenchmarks<qvbench::CLeadReporter>(
        argc, argv, [](const qvbench::CLeadReporter& reporter) { reporter.PrintLeads({"Price", "Yield"}); });
}
