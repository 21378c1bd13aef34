// The common primitives every schedule and valuation leans on: business-day adjustment,
// zero-curve discount factors and forward rates, month-step period dates and day counts.
// Each benchmark walks a fixed table of inputs so that every iteration does the same work.
#include <benchmark/benchmark.h>

#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

namespace
{

// Whole-day serial of a calendar date. The tables below are built from serials because a date made
// from a serial has not yet been split into year, month and day.
double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetSerial(); }

// Fresh (unsplit) dates, as schedules hand them over.
std::vector<CTamberDate> Days(double from, int32_t count, int32_t step)
{
    // Date i has the serial from + i * step, so a step of 1 gives consecutive days and the first
    // date is always from itself.
    std::vector<CTamberDate> days;
    for (int32_t i = 0; i < count; ++i)
        days.push_back(CTamberDate(from + static_cast<double>(i) * step));
    return days;
}

// Business days only (Monday to Friday in 2024), and weekend days only.
std::vector<CTamberDate> BusinessDays()
{
    // 700 days from Monday 1 January 2024 are 100 whole weeks, so 500 weekdays pass the filter.
    // The weekday number is 1 or 7 at weekends.
    std::vector<CTamberDate> out;
    for (const CTamberDate& d : Days(Serial(2024, 1, 1), 700, 1))
        if (d.GetWeekDay() != 1 && d.GetWeekDay() != 7)
            out.push_back(CTamberDate(d.GetSerial()));
    // Cuts the list to 256 dates, the last being Monday 23 December 2024. The scan above must find
    // at least 256, because resize would otherwise fill up with default dates.
    out.resize(256);
    return out;
}

// Weekends are rarer, so the scan is longer: 1400 days hold 400 weekend days, of which the first
// 256 are kept, up to 14 June 2026. Both tables have the same length, so their timings compare
// directly.
std::vector<CTamberDate> WeekendDays()
{
    std::vector<CTamberDate> out;
    for (const CTamberDate& d : Days(Serial(2024, 1, 1), 1400, 1))
        if (d.GetWeekDay() == 1 || d.GetWeekDay() == 7)
            out.push_back(CTamberDate(d.GetSerial()));
    out.resize(256);
    return out;
}

// Thirty years of holidays: New Year, 1 May, Christmas and Boxing Day, and the last
// business day of each quarter month, about 240 dates.
CDateVectorPtr ThirtyYearsOfHolidays()
{
    // The years 2020 to 2055 enclose the dates the adjustment benchmarks use, which start in 2024
    // and end in 2053. Each year makes eight Add calls, and not in date order: 26 December goes in
    // before the March quarter end.
    CDateVectorPtr h = boost::make_shared<CDateVector>();
    for (int32_t y = 2020; y < 2056; ++y)
    {
        h->Add(CTamberDate(y, 1, 1));
        h->Add(CTamberDate(y, 5, 1));
        h->Add(CTamberDate(y, 12, 25));
        h->Add(CTamberDate(y, 12, 26));
        for (int32_t m = 3; m <= 12; m += 3)
        {
            // Steps back over weekends only, without looking at the holidays already added. For
            // March 2024 the 31st is a Sunday, so Friday the 29th is added.
            CTamberDate last(y, m, 31);
            while (last.GetWeekDay() == 1 || last.GetWeekDay() == 7)
                last = last.AddDays(-1);
            h->Add(last);
        }
    }
    return h;
}

// Shared timed loop of the adjustment benchmarks. The convention and the table are built by the
// caller as arguments, so their cost stays outside the timing, while the date copy made for each
// call is inside it.
void Adjust(benchmark::State& state, const IBusinessDayConvention& bdc, const std::vector<CTamberDate>& in)
{
    for (auto _ : state)
        for (const CTamberDate& d : in)
        {
            // A fresh copy each time: callers hand over dates that are not split yet.
            const CTamberDate date(d.GetSerial());
            benchmark::DoNotOptimize(bdc.GetAdjustedBusinessDay(date));
        }
    // Counts dates, not passes over the table, so the items per second can be compared between
    // tables of different lengths.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_ModFollowing_BusinessDay(benchmark::State& state)
{
    // The pointer returned by GetBDC is a temporary, but it lives until the end of this full
    // statement, so the reference Adjust holds stays valid for the whole run. The empty vector
    // pointer means that no holidays are supplied.
    Adjust(state, *GetBDC(BDC_ModifiedFollowing, CDateVectorPtr()), BusinessDays());
}
void BM_ModFollowing_Weekend(benchmark::State& state)
{
    // Modified following rolls a weekend forward to Monday unless that crosses the month end, when
    // it goes back. Saturday 31 August 2024 becomes Friday the 30th, so the table exercises both
    // directions.
    Adjust(state, *GetBDC(BDC_ModifiedFollowing, CDateVectorPtr()), WeekendDays());
}
void BM_ModFollowing_BusinessDay_Holidays(benchmark::State& state)
{
    Adjust(state, *GetBDC(BDC_ModifiedFollowing, ThirtyYearsOfHolidays()), BusinessDays());
}
void BM_ModFollowing_Weekend_Holidays(benchmark::State& state)
{
    Adjust(state, *GetBDC(BDC_ModifiedFollowing, ThirtyYearsOfHolidays()), WeekendDays());
}
void BM_ModFollowing_QuarterEnds_Holidays(benchmark::State& state)
{
    // Quarter ends over 30 years, many of them holidays or weekends at a month end.
    std::vector<CTamberDate> ends;
    // Four quarters a year from March 2024: q = 5 gives 2025 and month 6. The holiday table makes
    // the last weekday of such a month a holiday, which lengthens the search: 31 March 2024 is a
    // Sunday, the 29th is a holiday, and the result is Thursday the 28th.
    for (int32_t q = 0; q < 120; ++q)
        ends.push_back(CTamberDate(2024 + q / 4, 3 + 3 * (q % 4), 31));
    Adjust(state, *GetBDC(BDC_ModifiedFollowing, ThirtyYearsOfHolidays()), ends);
}
void BM_Following_Weekend(benchmark::State& state)
{
    Adjust(state, *GetBDC(BDC_Following, CDateVectorPtr()), WeekendDays());
}
void BM_Preceding_Weekend(benchmark::State& state)
{
    Adjust(state, *GetBDC(BDC_Preceding, CDateVectorPtr()), WeekendDays());
}
void BM_EOMModFollowing_MonthEnds(benchmark::State& state)
{
    std::vector<CTamberDate> ends;
    // Twenty years of consecutive months: m = 13 gives February 2025.
    for (int32_t m = 0; m < 240; ++m)
        ends.push_back(CTamberDate(2024 + m / 12, 1 + m % 12, 31));
    Adjust(state, *GetBDC(BDC_EOMModifiedFollowing, ThirtyYearsOfHolidays()), ends);
}
void BM_IsBusinessDay(benchmark::State& state)
{
    // Held in a named pointer because the convention is used throughout the loop below. The
    // table's own dates are passed without a fresh copy, so this timing leaves out the date
    // construction that Adjust includes.
    const IBusinessDayConventionPtr bdc = GetBDC(BDC_ModifiedFollowing, ThirtyYearsOfHolidays());
    const std::vector<CTamberDate> in = Days(Serial(2024, 1, 1), 512, 1);
    for (auto _ : state)
        for (const CTamberDate& d : in)
            benchmark::DoNotOptimize(bdc->IsBusinessDay(d));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

// The legs benchmark's curve: 40 annual actual/365 zero rates every 292 days.
boost::shared_ptr<CZeroCurve> FortyPointCurve(bool interpolateDiscountFactors)
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(
        CTamberDate(Serial(2024, 3, 13)), boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    // Chooses what is interpolated between the points: the zero rates when false, the discount
    // factors when true.
    curve->SetInterpolateDiscountFactors(interpolateDiscountFactors);
    curve->Add(CZeroCurveRow(0, 0.030, true));
    // Point 5 lies 1460 days out at 3.2%, and the last, point 39, 11388 days out at 4.56%. That is
    // beyond the last quarterly date, about 10959 days out, so the benchmarks stay within the
    // points and do not reach the end extrapolation set below.
    for (int32_t point = 1; point < 40; ++point)
        curve->Add(CZeroCurveRow(point * 292, 0.030 + 0.0004 * point, true));
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return curve;
}

// Quarterly dates over 30 years from the curve's base.
std::vector<CTamberDate> QuarterlyDates()
{
    std::vector<CTamberDate> out;
    const CQuarterlyFrequency quarterly;
    const CTamberDate anchor(2024, 3, 15);
    // Both ends are included, giving 121 dates and 120 periods. The first is 15 March 2024, two
    // days after the curve's base. Each is rebuilt from its serial so that it is handed over
    // unsplit.
    for (int32_t n = 0; n <= 120; ++n)
        out.push_back(CTamberDate(quarterly.GetNthNextPeriodStartDate(anchor, n).GetSerial()));
    return out;
}

void CurveDiscount(benchmark::State& state, bool interpolateDiscountFactors)
{
    const boost::shared_ptr<CZeroCurve> curve = FortyPointCurve(interpolateDiscountFactors);
    const std::vector<CTamberDate> dates = QuarterlyDates();
    const IRate& rate = *curve;
    for (auto _ : state)
        for (const CTamberDate& d : dates)
            benchmark::DoNotOptimize(rate.DiscountFactor(d));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dates.size()));
}
void BM_ZeroCurve_DiscountFactor_Rates(benchmark::State& state) { CurveDiscount(state, false); }
void BM_ZeroCurve_DiscountFactor_Factors(benchmark::State& state) { CurveDiscount(state, true); }

void BM_ZeroCurve_DiscountFactorFromTo(benchmark::State& state)
{
    // Takes each date with its predecessor, hence the start at 1 and the item count of one less
    // than the dates.
    const boost::shared_ptr<CZeroCurve> curve = FortyPointCurve(false);
    const std::vector<CTamberDate> dates = QuarterlyDates();
    const IRate& rate = *curve;
    for (auto _ : state)
        for (size_t i = 1; i < dates.size(); ++i)
            benchmark::DoNotOptimize(rate.DiscountFactor(dates[i - 1], dates[i]));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dates.size() - 1));
}

void BM_ZeroCurve_ForwardRate(benchmark::State& state)
{
    const boost::shared_ptr<CZeroCurve> curve = FortyPointCurve(false);
    const std::vector<CTamberDate> dates = QuarterlyDates();
    const IRate& rate = *curve;
    // All forwards are seen from the first date, which is also the start of the first period. The
    // day count passed is the actual one over a 360-day year: 92 days for 15 March to 15 June
    // 2024.
    const CTamberDate value = dates.front();
    for (auto _ : state)
        for (size_t i = 1; i < dates.size(); ++i)
            benchmark::DoNotOptimize(rate.ForwardRate(value, dates[i - 1], dates[i],
                                                      dates[i].GetSerial() - dates[i - 1].GetSerial(), 360.0));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dates.size() - 1));
}

void BM_Rate_Construct(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The rate is constructed inside the loop on purpose: one iteration is a construction plus
        // one lookup.
        CRate rate(0.045);
        benchmark::DoNotOptimize(rate.Rate(CTamberDate(45000.0)));
    }
}

// 30 years of period dates from one anchor, as a schedule builds them.
void MonthStep(benchmark::State& state, const CMonthStepFrequency& f, int32_t periods, const CTamberDate& anchor)
{
    for (auto _ : state)
        for (int32_t n = 0; n <= periods; ++n)
        {
            // Every start is counted from the anchor, not from the previous start, so a short
            // month cannot shift the dates after it. Reading the month below makes the cost of
            // splitting the new date part of the timing.
            const CTamberDate start = f.GetNthNextPeriodStartDate(anchor, n);
            benchmark::DoNotOptimize(f.GetThisPeriodEndDate(start));
            benchmark::DoNotOptimize(start.GetMonth());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(periods + 1));
}
void BM_MonthStep_Quarterly30Y(benchmark::State& state)
{
    MonthStep(state, CQuarterlyFrequency(), 120, CTamberDate(2024, 3, 15));
}
void BM_MonthStep_SemiAnnual30Y_MonthEnd(benchmark::State& state)
{
    // From 31 August the half-year steps fall alternately in February, which has no 31st, and in
    // August, so the month-end handling is exercised.
    MonthStep(state, CSemiAnnualFrequency(), 60, CTamberDate(2013, 8, 31));
}
void BM_MonthStep_ThisPeriodStart(benchmark::State& state)
{
    const CSemiAnnualFrequency f;
    const std::vector<CTamberDate> dates = QuarterlyDates();
    for (auto _ : state)
        for (const CTamberDate& d : dates)
        {
            const CTamberDate date(d.GetSerial());
            benchmark::DoNotOptimize(f.GetThisPeriodStartDate(date));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dates.size()));
}

// Each basis over the quarterly periods of 30 years.
void DayCount(benchmark::State& state)
{
    // The basis comes from the Arg values given at registration, one run for each.
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(static_cast<int32_t>(state.range(0)));
    const CQuarterlyFrequency quarterly;
    const std::vector<CTamberDate> dates = QuarterlyDates();
    for (auto _ : state)
        for (size_t i = 1; i < dates.size(); ++i)
        {
            // One fresh pair serves all five calls, as it would in a coupon calculation. An item
            // is therefore a period with its five results, not a single call.
            const CTamberDate s(dates[i - 1].GetSerial()), e(dates[i].GetSerial());
            benchmark::DoNotOptimize(basis->DaysBetween(s, e));
            benchmark::DoNotOptimize(basis->CouponDaysInYear(s, e, quarterly));
            benchmark::DoNotOptimize(basis->BasisDaysInYear(s, e));
            benchmark::DoNotOptimize(basis->DaysInPeriod(s, e, quarterly));
            benchmark::DoNotOptimize(basis->DayCountFraction(s, e));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dates.size() - 1));
}

void BM_Date_Split(benchmark::State& state)
{
    // Steps of 37 days move the weekday on by two each time, so all seven occur, along with varied
    // months and days, from 1990 to October 2041.
    const std::vector<CTamberDate> in = Days(Serial(1990, 1, 1), 512, 37);
    for (auto _ : state)
        for (const CTamberDate& d : in)
        {
            const CTamberDate date(d.GetSerial());
            // The sum needs all four parts, so none of the work can be dropped as unused.
            benchmark::DoNotOptimize(date.GetYear() + date.GetMonth() + date.GetDay() + date.GetWeekDay());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

}  // namespace

// Benchmarks are registered under their function names, which the filter flag matches and the
// results are listed by, so renaming a function also renames its results.
BENCHMARK(BM_ModFollowing_BusinessDay);
BENCHMARK(BM_ModFollowing_Weekend);
BENCHMARK(BM_ModFollowing_BusinessDay_Holidays);
BENCHMARK(BM_ModFollowing_Weekend_Holidays);
BENCHMARK(BM_ModFollowing_QuarterEnds_Holidays);
BENCHMARK(BM_Following_Weekend);
BENCHMARK(BM_Preceding_Weekend);
BENCHMARK(BM_EOMModFollowing_MonthEnds);
BENCHMARK(BM_IsBusinessDay);
BENCHMARK(BM_ZeroCurve_DiscountFactor_Rates);
BENCHMARK(BM_ZeroCurve_DiscountFactor_Factors);
BENCHMARK(BM_ZeroCurve_DiscountFactorFromTo);
BENCHMARK(BM_ZeroCurve_ForwardRate);
BENCHMARK(BM_Rate_Construct);
BENCHMARK(BM_MonthStep_Quarterly30Y);
BENCHMARK(BM_MonthStep_SemiAnnual30Y_MonthEnd);
BENCHMARK(BM_MonthStep_ThisPeriodStart);
// Act/360, 30/360 US, Act/Act ISDA, Act/Act ICMA, Act/365L, NL/365.
BENCHMARK(DayCount)->Arg(Basis_Act_360)->Arg(Basis_30_360_US)->Arg(Basis_Act_Act_ISDA)->Arg(Basis_Act_Act_ICMA)
    ->Arg(Basis_Act_365L)->Arg(Basis_NL_365);
BENCHMARK(BM_Date_Split);

// Expands to a main that reads the benchmark flags and runs what was registered above.
BENCHMARK_MAIN();
