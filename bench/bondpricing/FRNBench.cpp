// A 10-year quarterly floating-rate note, mid-period, on a flat 4% curve with a quoted
// margin of 40 bp: its price at a discount margin of 25 bp (with every risk figure) and its
// discount margin solved from a clean price, through the module's exports (which build the
// note, its rate sets and its schedule on every call, as a worksheet call does) and through
// QuantLib: a FloatingRateBond on an Ibor index with a zero-spreaded discount curve, priced
// (the clean price only) and its zero spread solved (BondFunctions::zSpread), on a bond
// made afresh in each call and on one made once and kept. At the end the leads are
// printed: QuantLib's time over ours.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <ql/cashflows/couponpricer.hpp>
#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/bonds/floatingratebond.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/pricingengines/bond/discountingbondengine.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/termstructures/yield/zerospreadedtermstructure.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/schedule.hpp>
#include <ql/version.hpp>

#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include "LeadReporter.h"
#include "qvmod/BondPricingExports.h"

namespace {

namespace ql = QuantLib;
namespace bond = qvmod::bond;

double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }
ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

const double kSettlement = Serial(2026, 7, 10);
const double kEffective = Serial(2024, 3, 15);
const double kMaturity = Serial(2034, 3, 15);
const double kLastReset = 0.0391;
const double kRate = 0.04;
const double kQuoted = 40.0; // basis points
const double kMargin = 25.0;
const double kCleanPrice = 100.5;

// ---- the module ----

template <bool fromPrice>
void Ours(benchmark::State& state)
{
    const bond::HolidaysPtr holidays = boost::make_shared<CDateVector>();
    const bond::RatePtr curve = boost::make_shared<CRate>(kRate);
    double figures[bond::kPriceFigureCount];
    char error[qvmod::kModuleErrorTextSize];
    for (auto _ : state) {
        const bool ok = fromPrice
            ? FRNStandardDiscountMargin(1, kCleanPrice, kSettlement, kSettlement, kEffective, kMaturity, 3, kQuoted,
                                        100.0, kLastReset, curve, curve, 2, 1, holidays, figures, error)
            : FRNStandardPrice(1, kMargin, kSettlement, kSettlement, kEffective, kMaturity, 3, kQuoted, 100.0,
                               kLastReset, curve, curve, 2, 1, holidays, figures, error);
        if (!ok) {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(figures);
    }
    state.counters[fromPrice ? "margin" : "clean"] = figures[fromPrice ? bond::Price_Yield : bond::Price_Clean];
}

// ---- QuantLib ----

struct TQlNote {
    ql::Handle<ql::YieldTermStructure> curve;
    ql::ext::shared_ptr<ql::SimpleQuote> spread;
    ql::ext::shared_ptr<ql::IborIndex> index;
    ql::ext::shared_ptr<ql::FloatingRateBond> note;
};

TQlNote MakeQlNote()
{
    const ql::Date today = QlDate(kSettlement);
    TQlNote q;
    q.curve = ql::Handle<ql::YieldTermStructure>(
        ql::ext::make_shared<ql::FlatForward>(today, kRate, ql::Actual365Fixed(), ql::Compounded, ql::Annual));
    q.spread = ql::ext::make_shared<ql::SimpleQuote>(kMargin * 1e-4);
    q.index = ql::ext::make_shared<ql::IborIndex>("QV3M", ql::Period(3, ql::Months), 0, ql::EURCurrency(),
                                                  ql::NullCalendar(), ql::Unadjusted, false, ql::Actual360(), q.curve);
    q.index->addFixing(QlDate(Serial(2026, 6, 15)), kLastReset, true);
    const ql::Schedule schedule(QlDate(kEffective), QlDate(kMaturity), ql::Period(ql::Quarterly), ql::NullCalendar(),
                                ql::Unadjusted, ql::Unadjusted, ql::DateGeneration::Backward, false);
    q.note = ql::ext::make_shared<ql::FloatingRateBond>(0, 100.0, schedule, q.index, ql::Actual360(), ql::Unadjusted, 0,
                                                        std::vector<ql::Real> {1.0},
                                                        std::vector<ql::Spread> {kQuoted * 1e-4});
    ql::setCouponPricer(q.note->cashflows(), ql::ext::make_shared<ql::BlackIborCouponPricer>());
    const ql::Handle<ql::YieldTermStructure> discount(ql::ext::make_shared<ql::ZeroSpreadedTermStructure>(
        q.curve, ql::Handle<ql::Quote>(q.spread), ql::Compounded, ql::Annual, ql::Actual365Fixed()));
    q.note->setPricingEngine(ql::ext::make_shared<ql::DiscountingBondEngine>(discount));
    return q;
}

double QlMargin(const TQlNote& q)
{
    return 1e4 *
        ql::BondFunctions::zSpread(*q.note, kCleanPrice, *q.curve, ql::Actual365Fixed(), ql::Compounded, ql::Annual,
                                   QlDate(kSettlement), 1e-12);
}

// kept: the note made once; its price is asked for again after its spread quote moves, so
// that every call values it.
template <bool fromPrice, bool kept>
void Theirs(benchmark::State& state)
{
    ql::IborCoupon::Settings::instance().createAtParCoupons();
    ql::Settings::instance().evaluationDate() = QlDate(kSettlement);
    const TQlNote once = MakeQlNote();
    double figure = 0.0;
    bool bump = false;
    for (auto _ : state) {
        if (kept) {
            if (fromPrice) {
                figure = QlMargin(once);
            } else {
                once.spread->setValue((kMargin + (bump ? 1e-9 : 0.0)) * 1e-4);
                bump = !bump;
                figure = once.note->cleanPrice();
            }
        } else {
            const TQlNote q = MakeQlNote();
            figure = fromPrice ? QlMargin(q) : q.note->cleanPrice();
        }
        benchmark::DoNotOptimize(figure);
    }
    state.counters[fromPrice ? "margin" : "clean"] = figure;
}

} // namespace

BENCHMARK(Ours<false>)->Name("OursPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<false, false>)->Name("QuantLibFreshPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<false, true>)->Name("QuantLibKeptPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours<true>)->Name("OursMargin")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<true, false>)->Name("QuantLibFreshMargin")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<true, true>)->Name("QuantLibKeptMargin")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return qvbench::RunBenchmarks<qvbench::CLeadReporter>(
        argc, argv, [](const qvbench::CLeadReporter& reporter) { reporter.PrintLeads({"Price", "Margin"}); });
}
