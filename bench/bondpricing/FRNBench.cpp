// A 10-year quarterly floating-rate note, mid-period, on a flat 4% curve with a quoted
// margin of 40 bp: its price at a discount margin of 25 bp (with every risk figure) and its
// discount margin solved from a clean price, through the module's exports (which build the
// note, its rate sets and its schedule on every call, as a worksheet call does) and through
// QuantLib: a FloatingRateBond on an Ibor index with a zero-spreaded discount curve, priced
// (the clean price only) and its zero spread solved (BondFunctions::zSpread), on a bond
// made afresh in each call and on one made once and kept. After the runs the three are
// timed again in paired alternating rounds (PairedRounds.h, the thread's CPU time) and
// the medians of the rounds' ratios printed, ours over QuantLib's, with the QuantLib build.
#include <cstdio>
#include <cstdlib>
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

#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include "QuantLibBuild.h"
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

// One call of an export, as a worksheet call makes it: the note built from its terms.
template <bool fromPrice>
struct TOurCall {
    bond::HolidaysPtr Holidays = boost::make_shared<CDateVector>();
    bond::RatePtr Curve = boost::make_shared<CRate>(kRate);
    double operator()() const
    {
        double figures[bond::kPriceFigureCount];
        char error[qvmod::kModuleErrorTextSize];
        const bool ok = fromPrice
            ? FRNStandardDiscountMargin(1, kCleanPrice, kSettlement, kSettlement, kEffective, kMaturity, 3, kQuoted,
                                        100.0, kLastReset, Curve, Curve, 2, 1, Holidays, figures, error)
            : FRNStandardPrice(1, kMargin, kSettlement, kSettlement, kEffective, kMaturity, 3, kQuoted, 100.0,
                               kLastReset, Curve, Curve, 2, 1, Holidays, figures, error);
        if (!ok) {
            std::fprintf(stderr, "%s\n", error);
            std::exit(1);
        }
        return figures[fromPrice ? bond::Price_Yield : bond::Price_Clean];
    }
};

template <bool fromPrice>
void Ours(benchmark::State& state)
{
    const TOurCall<fromPrice> call;
    double figure = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(figure = call());
    state.counters[fromPrice ? "margin" : "clean"] = figure;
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

void QlSetUp()
{
    ql::IborCoupon::Settings::instance().createAtParCoupons();
    ql::Settings::instance().evaluationDate() = QlDate(kSettlement);
}

// One call of QuantLib's: on a note made in the call (fresh) or on one made once and
// kept, whose price is asked for again after its spread quote moves, so that every call
// values it.
template <bool fromPrice, bool kept>
struct TQlCall {
    TQlNote Once = MakeQlNote();
    mutable bool Bump = false;
    double operator()() const
    {
        if (!kept) {
            const TQlNote q = MakeQlNote();
            return fromPrice ? QlMargin(q) : q.note->cleanPrice();
        }
        if (fromPrice)
            return QlMargin(Once);
        Once.spread->setValue((kMargin + (Bump ? 1e-9 : 0.0)) * 1e-4);
        Bump = !Bump;
        return Once.note->cleanPrice();
    }
};

template <bool fromPrice, bool kept>
void Theirs(benchmark::State& state)
{
    QlSetUp();
    const TQlCall<fromPrice, kept> call;
    double figure = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(figure = call());
    state.counters[fromPrice ? "margin" : "clean"] = figure;
}

// The three of one shape in paired rounds: ours over QuantLib's fresh and kept.
template <bool fromPrice>
void PairedRounds(const char* shape, const qvbench::TRoundOptions& options)
{
    const qvbench::CPairedRounds r = qvbench::TimedRounds(
        options, {{"ours", TOurCall<fromPrice>()}, {"fresh", TQlCall<fromPrice, false>()}, {"kept", TQlCall<fromPrice, true>()}});
    std::printf("%-6s ours %7.1f us   QuantLib fresh %7.1f us   kept %7.1f us   ours / fresh = %.2f   "
                "ours / kept = %.2f   (medians of %d paired rounds, CPU time)\n",
                shape, 1e6 * r.MedianSeconds("ours"), 1e6 * r.MedianSeconds("fresh"), 1e6 * r.MedianSeconds("kept"),
                r.MedianRatio("ours", "fresh"), r.MedianRatio("ours", "kept"), r.Rounds());
}

} // namespace

BENCHMARK(Ours<false>)->Name("OursPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<false, false>)->Name("QuantLibFreshPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<false, true>)->Name("QuantLibKeptPrice")->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours<true>)->Name("OursMargin")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<true, false>)->Name("QuantLibFreshMargin")->Unit(benchmark::kMicrosecond);
BENCHMARK(Theirs<true, true>)->Name("QuantLibKeptMargin")->Unit(benchmark::kMicrosecond);

// --rounds=N sets the paired rounds (default 15, 0 for none), --slice=S the seconds of
// CPU time each case is timed in a round (default 0.05).
int main(int argc, char** argv)
{
    return qvbench::RunBesideQuantLib(argc, argv, [](const qvbench::TRoundOptions& options) {
        QlSetUp();
        PairedRounds<false>("Price", options);
        PairedRounds<true>("Margin", options);
    });
}
