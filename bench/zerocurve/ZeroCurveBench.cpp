// Zero curves bootstrapped through the export the add-in calls, and QuantLib's
// PiecewiseYieldCurve on the same instruments in the same run (when QuantLib is there).
// The items-per-second figure is curves per second; at the end the time of ours is
// printed as a fraction of QuantLib's.
//
// The curve of both: value date Monday 4 March 2024, spot two days later; overnight,
// tomorrow-next, 1-, 3- and 6-month deposits on actual/360; annual par swaps from spot to
// each of 30 anniversaries, actual/365 Fixed; no date adjusted (QuantLib on its null
// calendar, whose index fixings then end on their coupons' ends, as a single curve's do).
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/TamberDate.h>

#include "belmund/BelmundExports.h"
#include "TimeReporter.h"

#ifdef QV_HAVE_QUANTLIB
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/piecewiseyieldcurve.hpp>
#include <ql/termstructures/yield/ratehelpers.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/version.hpp>
#endif

namespace
{

// Each caller counts from the spot date itself, not from the maturity before, so swap y ends 12 *
// y months after spot: 360 months for the 30-year one.
int32_t Months(int32_t anchor, int32_t months)
{
    return CMonthlyFrequency()
        .GetNthNextPeriodStartDate(CTamberDate(static_cast<double>(anchor)), months)
        .GetWholeSerial();
}

// ---- 4 deposits and 15 semi-annual swaps, modified following ---------------------------------

void BM_MakeCashSwapZC_30Y(benchmark::State& state)
{
    const int32_t valueDate = CTamberDate(2024, 3, 4).GetWholeSerial();
    const int32_t spot = valueDate + 2;
    const IDaysBasisPtr act360 = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);

    auto cash = boost::make_shared<CCashRateInputVector>();
    // The first two deposits run end to end, 4 to 5 March and 5 to 6 March, and so bridge the
    // value date to spot, where the longer two start.
    cash->push_back(boost::make_shared<CCashRateInput>(valueDate, valueDate + 1, 0.0500, act360));
    cash->push_back(boost::make_shared<CCashRateInput>(valueDate + 1, spot, 0.0505, act360));
    cash->push_back(boost::make_shared<CCashRateInput>(spot, Months(spot, 3), 0.0510, act360));
    cash->push_back(boost::make_shared<CCashRateInput>(spot, Months(spot, 6), 0.0520, act360));

    auto swaps = boost::make_shared<CSwapRateInputVector>();
    // There are gaps between these tenors (none at 11, 13 or 14 years), so with two coupons a year
    // many coupon dates fall between quoted maturities.
    const int years[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30};
    for (int y : years)
        swaps->push_back(boost::make_shared<CSwapRateInput>(y, Months(spot, 12 * y), 0.05 + 0.0004 * y));

    // A null holiday set means no holidays, but weekends still count: under this convention
    // Saturday 6 March 2027, three years from spot, moves to Monday 8 March.
    const IBusinessDayConventionPtr convention = GetBDC(BDC_ModifiedFollowing, CDateVectorPtr());
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    const IPeriodFrequencyPtr frequency = GetSwapFrequency(2);

    // Allocated once, outside the timed loop, and overwritten by every pass. The buffer is given
    // one less than the vector's size, here 99.
    std::vector<ZeroCurvePoint> rows(100);
    TRowBuffer buffer{rows.data(), static_cast<int32_t>(rows.size()) - 1};
    char error[kBelmundErrorTextSize];
    for (auto _ : state)
    {
        int32_t count = 0;
        const bool ok = MakeCashSwapZC(valueDate, cash, swaps, 2, convention, basis, frequency, &buffer,
                                       &count, error);
        if (!ok)
        {
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            state.SkipWithError(error);
            break;
        }
        // Together these two make the compiler treat the rows as read, so the writes to them can't
        // be dropped as dead.
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeCashSwapZC_30Y);

// ---- 5 deposits and 30 annual swaps, beside QuantLib -----------------------------------------

const int32_t kValueDate = CTamberDate(2024, 3, 4).GetWholeSerial();
// Constants at this level are initialised in the order they are written. This one needs
// kValueDate, and kLastPillar below needs this one; put ahead of its source, either would be
// computed from zero.
const int32_t kSpot = kValueDate + 2;

// Dates are whole serials. Only our side reads them: QuantLibInstruments takes the rate alone and
// states the periods again as tenors and fixing days, so a change to one must be made in the
// other.
struct TDeposit
{
    int32_t start;
    int32_t maturity;
    double rate;
};

const std::vector<TDeposit>& Deposits()
{
    static const std::vector<TDeposit> deposits = {{kValueDate, kValueDate + 1, 0.0530},
                                                   {kValueDate + 1, kSpot, 0.0531},
                                                   {kSpot, Months(kSpot, 1), 0.0532},
                                                   {kSpot, Months(kSpot, 3), 0.0535},
                                                   {kSpot, Months(kSpot, 6), 0.0530}};
    return deposits;
}

// Falls from about 5.05% at 1 year to a low near 4.49% at 13, then rises to about 4.71% at 30. The
// 6.0 keeps the division in floating point.
double SwapRate(int years) { return 0.0520 - 0.0110 * (1.0 - std::exp(-years / 6.0)) + 0.0002 * years; }
constexpr int kSwapYears = 30;

// The last pillar's discount factor of each, to show that both built the same curve.
double g_OursLast = 0.0;

void Ours(benchmark::State& state)
{
    const IDaysBasisPtr act360 = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);
    auto cash = boost::make_shared<CCashRateInputVector>();
    for (const TDeposit& d : Deposits())
        cash->push_back(boost::make_shared<CCashRateInput>(d.start, d.maturity, d.rate, act360));
    auto swaps = boost::make_shared<CSwapRateInputVector>();
    // With a swap for every year, annual coupons and no date adjustment, each coupon falls on a
    // quoted maturity.
    for (int y = 1; y <= kSwapYears; ++y)
        swaps->push_back(boost::make_shared<CSwapRateInput>(y, Months(kSpot, 12 * y), SwapRate(y)));
    const IBusinessDayConventionPtr convention = GetBDC(BDC_NoAdjustment, CDateVectorPtr());
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    const IPeriodFrequencyPtr frequency = GetSwapFrequency(1);

    std::vector<ZeroCurvePoint> rows(64);
    TRowBuffer buffer{rows.data(), static_cast<int32_t>(rows.size()) - 1};
    char error[kBelmundErrorTextSize];
    // Declared outside the loop because the last row is looked up by it afterwards.
    int32_t count = 0;
    for (auto _ : state)
    {
        count = 0;
        if (!MakeCashSwapZC(kValueDate, cash, swaps, 2, convention, basis, frequency, &buffer, &count, error))
        {
            state.SkipWithError(error);
            // Returns rather than breaks, so that a failed call's count is never used to pick a
            // row below.
            return;
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    g_OursLast = rows[static_cast<size_t>(count) - 1].discountFactor;
    state.SetItemsProcessed(state.iterations());
    state.counters["last DF"] = g_OursLast;
}
BENCHMARK(Ours)->Name("Ours_5Deposits30Swaps");

#ifdef QV_HAVE_QUANTLIB
namespace ql = QuantLib;

// Quotes and helpers are in the same order, deposits first and then swaps by year, so
// quotes.back() is the 30-year swap's rate.
struct TQuantLibCurve
{
    std::vector<ql::ext::shared_ptr<ql::SimpleQuote>> quotes;
    std::vector<ql::ext::shared_ptr<ql::RateHelper>> helpers;
};

TQuantLibCurve QuantLibInstruments()
{
    // Set before any helper is made, since the helpers work out their dates from the evaluation
    // date. The serial is passed over unchanged, which relies on both libraries numbering days
    // alike.
    ql::Settings::instance().evaluationDate() = ql::Date(static_cast<ql::Date::serial_type>(kValueDate));
    const ql::Calendar calendar = ql::NullCalendar();
    const ql::Period tenors[] = {1 * ql::Days, 1 * ql::Days, 1 * ql::Months, 3 * ql::Months, 6 * ql::Months};
    // Days from the evaluation date to each deposit's start: 0 gives 4 March, 1 gives 5 March and
    // 2 gives spot, 6 March, matching the starts in Deposits().
    const ql::Natural fixingDays[] = {0, 1, 2, 2, 2};
    TQuantLibCurve c;
    for (size_t i = 0; i < Deposits().size(); ++i)
    {
        c.quotes.push_back(ql::ext::make_shared<ql::SimpleQuote>(Deposits()[i].rate));
        c.helpers.push_back(ql::ext::make_shared<ql::DepositRateHelper>(
            ql::Handle<ql::Quote>(c.quotes.back()), tenors[i], fixingDays[i], calendar, ql::Unadjusted, false,
            ql::Actual360()));
    }
    // The index is given no curve of its own; each swap helper forecasts its fixings from the
    // curve being bootstrapped.
    const auto index = ql::ext::make_shared<ql::IborIndex>("Flat", 1 * ql::Years, 2, ql::EURCurrency(), calendar,
                                                           ql::Unadjusted, false, ql::Actual365Fixed());
    for (int y = 1; y <= kSwapYears; ++y)
    {
        c.quotes.push_back(ql::ext::make_shared<ql::SimpleQuote>(SwapRate(y)));
        c.helpers.push_back(ql::ext::make_shared<ql::SwapRateHelper>(
            ql::Handle<ql::Quote>(c.quotes.back()), y * ql::Years, calendar, ql::Annual, ql::Unadjusted,
            ql::Actual365Fixed(), index));
    }
    return c;
}

using QlCurve = ql::PiecewiseYieldCurve<ql::Discount, ql::LogLinear>;
const ql::Date kLastPillar(static_cast<ql::Date::serial_type>(Months(kSpot, 12 * kSwapYears)));

// A new curve over the instruments for every bootstrap.
void QuantLibFresh(benchmark::State& state)
{
    const TQuantLibCurve c = QuantLibInstruments();
    const ql::Date reference(static_cast<ql::Date::serial_type>(kValueDate));
    double last = 0.0;
    for (auto _ : state)
    {
        QlCurve curve(reference, c.helpers, ql::Actual365Fixed());
        // The constructor doesn't solve anything: the curve is lazy, and this first request for a
        // discount factor runs the bootstrap. Without it the loop would time construction alone.
        last = curve.discount(kLastPillar);
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["last DF"] = last;
}
BENCHMARK(QuantLibFresh)->Name("QuantLibFresh_5Deposits30Swaps");

// One curve, bootstrapped again after a quote moves (and moves back).
void QuantLibRelinked(benchmark::State& state)
{
    const TQuantLibCurve c = QuantLibInstruments();
    QlCurve curve(ql::Date(static_cast<ql::Date::serial_type>(kValueDate)), c.helpers, ql::Actual365Fixed());
    double last = 0.0;
    const double rate = c.quotes.back()->value();
    bool bumped = false;
    for (auto _ : state)
    {
        bumped = !bumped;
        // A quote notifies its observers only when its value changes, so the rate alternates;
        // setting the same value again would leave the solved curve in place and time a mere
        // lookup. The 1e-12 step is too small to matter to the result.
        c.quotes.back()->setValue(bumped ? rate + 1e-12 : rate);
        last = curve.discount(kLastPillar);
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["last DF"] = last;
}
BENCHMARK(QuantLibRelinked)->Name("QuantLibRelinked_5Deposits30Swaps");
#endif

// The ratios to QuantLib of the runs, where QuantLib is there.
void PrintRatios([[maybe_unused]] const qvbench::CTimeReporter& reporter)
{
#ifdef QV_HAVE_QUANTLIB
    // These strings must match the names given with Name() at registration.
    const double ours = reporter.Seconds("Ours_5Deposits30Swaps");
    const double fresh = reporter.Seconds("QuantLibFresh_5Deposits30Swaps");
    const double relinked = reporter.Seconds("QuantLibRelinked_5Deposits30Swaps");
    // A filtered run may lack some of the three. The ratio is ours over QuantLib's, so below 1
    // means ours is faster: 50 us against 200 us prints 0.2500.
    if (ours > 0.0 && fresh > 0.0 && relinked > 0.0)
        std::printf("\nQuantLib %s: 5 deposits and 30 swaps, ours / QuantLib fresh = %.4f, "
                    "ours / QuantLib relinked = %.4f\n",
                    QL_VERSION, ours / fresh, ours / relinked);
#endif
}

}  // namespace

// PrintRatios is passed on, not called here, as it needs the times gathered by the runs.
int main(int argc, char** argv) { return qvbench::RunBenchmarks(argc, argv, PrintRatios); }
