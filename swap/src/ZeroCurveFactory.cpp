#include "ZeroCurveFactory.h"

#include <framework/ScheduleDates.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/MessageText.h>
#include <tovic/Strings.h>
#include <tovic/TamberDate.h>
#include <tovic/TamberError.h>

namespace belmund
{

namespace
{
const char* const kSource = "ZeroCurveFactory";

const char* const kNoSwapRates = "Error - at least one swap rate is needed to build the zero curve";
const char* const kFrequencyTooLow =
    "Error - the swap frequency must have at least one period a year to build the zero curve";
const char* const kSwapsTooShort =
    "Error - the last swap rate must mature at least one year after the value date";
const char* const kCashNotAfterStart = "Error - a cash rate must mature after its start date";
const char* const kNoCurve = "Error - the input rates do not give a zero curve: ";

const double kDaysInYear = 365.0;

CTamberDate Date(int32_t serial)
{
    return CTamberDate(static_cast<double>(serial));
}

template <class Row>
const Row& CheckedRow(const boost::shared_ptr<Row>& row)
{
    if (!row)
        throw CNullPointerError(kSource);
    return *row;
}

// The rows by maturity, ascending; ties keep their input order. Maturities are checked
// first so the sort never sees a value it cannot order.
template <class Row>
std::vector<boost::shared_ptr<Row>> SortedByMaturity(const std::vector<boost::shared_ptr<Row>>& rows)
{
    for (const auto& row : rows)
        WholeDay(CheckedRow(row).GetMaturityDate());
    std::vector<boost::shared_ptr<Row>> sorted(rows);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const boost::shared_ptr<Row>& a, const boost::shared_ptr<Row>& b) {
                         return a->GetMaturityDate() < b->GetMaturityDate();
                     });
    return sorted;
}

bool IsUsablePoint(const ZeroCurvePoint& p)
{
    return std::isfinite(p.rate) && std::isfinite(p.discountFactor) && p.discountFactor > 0.0;
}

std::string DateText(int32_t serial)
{
    return Date(serial).ToText();
}

// Refuses a point the curve cannot hold, naming the input rate it was bootstrapped from.
void CheckPoint(const ZeroCurvePoint& p, const std::string& input)
{
    if (IsUsablePoint(p))
        return;
    const std::string what = std::isfinite(p.discountFactor) && p.discountFactor > 0.0
                                 ? " gives a discount factor too small to have a zero rate at "
                                 : " gives no positive discount factor at ";
    throw CInvalidParameterError(kNoCurve + input + what + DateText(p.maturity), kSource);
}

std::string CashRateText(int32_t start, int32_t maturity, double rate)
{
    return "the cash rate of " + MessageNumber(rate) + " from " + DateText(start) + " to " + DateText(maturity);
}

std::string SwapRateText(int32_t maturity, double rate)
{
    return "the swap rate of " + MessageNumber(rate) + " maturing " + DateText(maturity);
}

// The swap whose quote reaches a grid date past the first year: the first to mature, as
// the convention adjusts it, on or after that date (the upper end of the par rates'
// interpolation), or the last.
const CSwapRateInput& QuoteAt(const CSwapRateInputVector& sortedSwapRows, const IBusinessDayConvention& convention,
                              int32_t gridDate)
{
    for (const auto& row : sortedSwapRows)
        if (convention.GetAdjustedBusinessDay(Date(WholeDay(row->GetMaturityDate()))).GetWholeSerial() >= gridDate)
            return *row;
    return *sortedSwapRows.back();
}

// The discount factor the finished curve has `days` after the value date, read as the
// pricing functions read a curve table: the zero rate interpolated by days, held flat
// before the first point and after the last, compounded annually over actual/365.
double DiscountFactorAsRead(const IZCInputInterpolationMethod& interpolation, double days)
{
    if (days == 0.0)
        return 1.0;
    return std::pow(1.0 + interpolation.InterpolateRate(days), -days / kDaysInYear);
}

// The zero rate of a deposit that starts after the last point so far: the curve reads its
// start's rate between that point (rate zPrevious, dPrevious days) and the deposit's own
// point (d days), so the deposit's rate z solves
//     d ln(1 + z) = 365 ln(growth) + dStart ln(1 + zPrevious + (z - zPrevious) w),
// w = (dStart - dPrevious) / (d - dPrevious). In u = ln(1 + z) the difference of the two
// sides is increasing and concave, so Newton's steps from any start settle on the root.
double RateOfDepositAfterTheCurve(double zPrevious, double dPrevious, double dStart, double d, double logGrowth)
{
    const double w = (dStart - dPrevious) / (d - dPrevious);
    double u = (kDaysInYear * logGrowth + dStart * std::log1p(zPrevious)) / d;  // the earlier rate carried on
    for (int i = 0; i < 100; ++i)
    {
        const double atStart = (1.0 - w) * (1.0 + zPrevious) + w * std::exp(u);  // 1 + the start's rate
        const double h = d * u - kDaysInYear * logGrowth - dStart * std::log(atStart);
        const double slope = d - dStart * w * std::exp(u) / atStart;
        const double step = h / slope;
        u -= step;
        if (!std::isfinite(u))
            break;
        if (std::fabs(step) <= 1e-15 * (1.0 + std::fabs(u)))
            return std::expm1(u);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

ZeroCurvePoint MakePoint(int32_t maturity, double rate, double discountFactor, double years,
                         int32_t days, int32_t status)
{
    ZeroCurvePoint p{};
    p.maturity = maturity;
    p.rate = rate;
    p.discountFactor = discountFactor;
    p.years = years;
    p.days = days;
    p.status = status;
    return p;
}
}  // namespace

void CStandardBootStrapMethod::Bootstrap(int32_t valueDate, int32_t spotDate, int32_t periodsPerYear,
                                         IZCInputInterpolationMethod& interpolation,
                                         const CZeroCurvePoints& depositPoints,
                                         const CZeroCurvePoints& grid, CZeroCurvePoints& output) const
{
    const std::size_t n = grid.size();
    if (periodsPerYear < 1 || output.size() != n || static_cast<std::size_t>(periodsPerYear) > n)
        throw CProgramFlowError("Error - the swap grid is shorter than one year", kSource);

    // The swaps start where the finished curve puts the spot date's factor: a spot date
    // before the first deposit's maturity takes that deposit's rate, as a pricing
    // function reading the curve would, not the factor at its maturity.
    double dfSpot = 1.0;
    if (spotDate > valueDate)
    {
        interpolation.SetPoints(depositPoints);
        dfSpot = DiscountFactorAsRead(interpolation, static_cast<double>(spotDate - valueDate));
    }

    // Running sum of accrual times discount factor over every earlier point, the
    // first-year points included.
    const std::size_t first = static_cast<std::size_t>(periodsPerYear - 1);
    double annuity = 0.0;
    for (std::size_t j = 0; j < first; ++j)
        annuity += output[j].years * output[j].discountFactor;

    for (std::size_t i = first; i < n; ++i)
    {
        const ZeroCurvePoint& g = grid[i];
        const double c = g.rate;
        const double df = (dfSpot - c * annuity) / (1.0 + c * g.years);
        output[i] = MakePoint(g.maturity, std::pow(df, -kDaysInYear / g.days) - 1.0, df, g.years, g.days,
                              kZeroCurvePointSwap);
        annuity += g.years * df;
    }
}

CZeroCurveFactory::CZeroCurveFactory(const boost::shared_ptr<IBootStrapMethod>& bootstrap,
                                     const boost::shared_ptr<IZCInputInterpolationMethod>& interpolation)
    : m_Bootstrap(bootstrap), m_Interpolation(interpolation)
{
    if (!m_Bootstrap || !m_Interpolation)
        throw CNullPointerError(kSource);
}

int32_t CZeroCurveFactory::AddBusinessDays(int32_t start, int64_t businessDays,
                                           const IBusinessDayConvention& convention)
{
    if (businessDays <= 0)
        return start;
    // Without a working week day the walk would never end.
    if (!convention.WeekDays().HasAnyWeekDay())
        throw CInvalidParameterError(STR_NoBusinessDays, kSource);
    int32_t day = start;
    int64_t counted = 0;
    while (counted < businessDays)
    {
        ++day;
        if (convention.IsBusinessDay(Date(day)))
            ++counted;
    }
    return day;
}

CZeroCurvePoints CZeroCurveFactory::BuildZeroCurvePoints(int32_t valueDate,
                                                         const CCashRateInputVector& cashRows,
                                                         const CSwapRateInputVector& swapRows,
                                                         int32_t settlementOffset,
                                                         const IBusinessDayConvention& convention,
                                                         const IDaysBasis& dayBasis,
                                                         const IPeriodFrequency& frequency) const
{
    if (swapRows.empty())
        throw CInvalidParameterError(kNoSwapRates, kSource);
    const double periodsInYear = frequency.GetPeriodsInYear(365.0);
    if (!(periodsInYear >= 1.0))
        throw CInvalidParameterError(kFrequencyTooLow, kSource);

    const int32_t V = valueDate;
    const int32_t S = AddBusinessDays(V, std::llabs(static_cast<long long>(settlementOffset)), convention);
    const int32_t Y = GetFrequency(Freq_Annual)->GetNthNextPeriodStartDate(Date(S), 1).GetWholeSerial();

    const CZeroCurvePoints deposits = ConvertCashRates(V, Y, cashRows);

    const CSwapRateInputVector swaps = SortedByMaturity(swapRows);

    const CSwapRateInput* oneYearSwap = nullptr;
    for (const auto& row : swaps)
    {
        if (WholeDay(row->GetMaturityDate()) >= Y - 1)
        {
            oneYearSwap = row.get();
            break;
        }
    }
    const bool oneYearFound = oneYearSwap != nullptr;
    const double oneYearRate = oneYearFound ? oneYearSwap->GetRate() : 0.0;

    // Grid size from the last swap's maturity; maturities are range-checked dates, so
    // the count fits comfortably in 32 bits.
    const int32_t P = static_cast<int32_t>(periodsInYear);
    const double years = (swaps.back()->GetMaturityDate() - V) / 365.0;
    const double gridSize = periodsInYear * years + 0.5;
    if (!(gridSize >= P))
        throw CInvalidParameterError(kSwapsTooShort, kSource);
    const int32_t N = static_cast<int32_t>(gridSize);
    // The grid's dates move by the convention: not onto one day past the last swap.
    CheckScheduleHasBusinessDay(convention, S, WholeDay(swaps.back()->GetMaturityDate()), kSource);

    const CZeroCurvePoints grid = BuildSwapGrid(V, S, P, N, oneYearFound, oneYearRate, deposits,
                                                swaps, convention, frequency, dayBasis);

    CZeroCurvePoints output(static_cast<std::size_t>(N));
    FillFirstYearPoints(S, P, deposits, grid, output);
    m_Bootstrap->Bootstrap(V, S, P, *m_Interpolation, deposits, grid, output);

    // A par rate that drives a discount factor to zero or below must fail, naming the
    // swap whose rate the failing grid point was bootstrapped with, rather than hand back
    // a meaningless figure. The deposits were checked as they were converted.
    const std::size_t oneYearPoint = static_cast<std::size_t>(P - 1);
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        if (IsUsablePoint(output[i]))
            continue;
        const CSwapRateInput* quote = oneYearSwap;
        if (i > oneYearPoint)
            quote = &QuoteAt(swaps, convention, grid[i].maturity);
        std::string input = "the cash rates";
        if (i >= oneYearPoint)
            input = quote ? SwapRateText(WholeDay(quote->GetMaturityDate()), quote->GetRate())
                          : "the one-year swap rate of " + MessageNumber(grid[i].rate) + " implied by the cash rates";
        CheckPoint(output[i], input);
    }

    return MergeCashAndSwapPoints(V, S, deposits, output, P, oneYearFound);
}

CZeroCurvePoints CZeroCurveFactory::ConvertCashRates(int32_t valueDate, int32_t oneYearDate,
                                                     const CCashRateInputVector& cashRows) const
{
    const int32_t V = valueDate;
    const CCashRateInputVector rows = SortedByMaturity(cashRows);

    // Each deposit, in maturity order, grows from its start's discount factor as the
    // finished curve gives it (read from the deposits before it), so that the curve
    // prices every deposit back to its own rate, whatever date it starts on: the value
    // date, the spot date, or one that only a later point reaches.
    CZeroCurvePoints points;
    m_Interpolation->SetPoints(points);
    int32_t loneStart = 0;
    for (const auto& row : rows)
    {
        const int32_t s = WholeDay(row->GetStartDate());
        const int32_t m = WholeDay(row->GetMaturityDate());
        if (m >= oneYearDate)
            break;
        if (m <= s)
            throw CInvalidParameterError(kCashNotAfterStart, kSource);
        const boost::shared_ptr<IDaysBasis>& basis = row->GetDaysBasis();
        if (!basis)
            throw CNullPointerError(kSource);

        const int32_t actual = m - s;
        double basisDays = std::trunc(basis->DaysBetween(Date(s), Date(m)));
        if (basisDays == 0.0)
            basisDays = 1.0;
        // The rate restated on an actual/365 footing: its growth over the deposit's days.
        const double r365 = row->GetRate() * (kDaysInYear / basis->BasisDaysInYear(Date(s), Date(m))) *
                            (basisDays / actual);
        const double growth = 1.0 + actual / kDaysInYear * r365;
        const std::string input = CashRateText(s, m, row->GetRate());

        // A point on or before the value date would have no time to discount over.
        if (m <= V)
            throw CInvalidParameterError("Error - " + input + " matures on or before the value date", kSource);
        const double d = m - V;
        const double dStart = s - V;
        double z = std::numeric_limits<double>::quiet_NaN();
        if (!(growth > 0.0))
        {
            // No rate grows the deposit: it has no discount factor.
        }
        else if (points.empty())
        {
            // The first point: the curve holds its rate before it too, so the deposit's
            // rate is its own over its days, from whatever date it starts.
            z = std::pow(growth, kDaysInYear / actual) - 1.0;
        }
        else if (dStart < points.front().days)
        {
            // The start lies before the first point, where the curve holds that point's rate.
            const double startGrowth = std::pow(1.0 + points.front().rate, dStart / kDaysInYear);
            z = std::pow(growth * startGrowth, kDaysInYear / d) - 1.0;
        }
        else if (dStart <= points.back().days)
        {
            z = std::pow(DiscountFactorAsRead(*m_Interpolation, dStart) / growth, -kDaysInYear / d) - 1.0;
        }
        else
        {
            z = RateOfDepositAfterTheCurve(points.back().rate, points.back().days, dStart, d, std::log(growth));
        }
        const ZeroCurvePoint p =
            MakePoint(m, z, std::pow(1.0 + z, -d / kDaysInYear), d / kDaysInYear, m - V, kZeroCurvePointDeposit);
        CheckPoint(p, input);
        points.push_back(p);
        loneStart = s;
    }
    if (points.size() == 1)
        points.front().days = points.front().maturity - loneStart;  // a lone deposit keeps its own length
    return points;
}

CZeroCurvePoints CZeroCurveFactory::MakeSwapInputPoints(int32_t valueDate,
                                                        const CSwapRateInputVector& sortedSwapRows,
                                                        const IBusinessDayConvention& convention)
{
    CZeroCurvePoints points;
    for (const auto& row : sortedSwapRows)
    {
        const int32_t m = convention.GetAdjustedBusinessDay(Date(WholeDay(row->GetMaturityDate()))).GetWholeSerial();
        const int32_t days = m - valueDate;
        const double rate = row->GetRate();
        points.push_back(MakePoint(m, rate, std::pow(1.0 + rate, -days / 365.0), 0.0, days,
                                   kZeroCurvePointSwap));
    }
    return points;
}

CZeroCurvePoints CZeroCurveFactory::BuildSwapGrid(int32_t valueDate, int32_t spotDate,
                                                  int32_t periodsPerYear, int32_t gridPoints,
                                                  bool oneYearFound, double oneYearRate,
                                                  const CZeroCurvePoints& depositPoints,
                                                  const CSwapRateInputVector& sortedSwapRows,
                                                  const IBusinessDayConvention& convention,
                                                  const IPeriodFrequency& frequency,
                                                  const IDaysBasis& dayBasis) const
{
    const int32_t V = valueDate;
    const int32_t S = spotDate;
    const int32_t P = periodsPerYear;
    const int32_t N = gridPoints;

    CZeroCurvePoints grid;
    int32_t previous = S;
    for (int32_t i = 0; i < N; ++i)
    {
        const int32_t m =
            convention.GetAdjustedBusinessDay(frequency.GetNthNextPeriodStartDate(Date(S), i + 1))
                .GetWholeSerial();
        // Over the period's coupon year (actual/365L annual: 366 when it holds 29 February).
        const double accrual = dayBasis.DaysBetween(Date(previous), Date(m)) /
                               dayBasis.CouponDaysInYear(Date(previous), Date(m), frequency);
        grid.push_back(MakePoint(m, 0.0, 0.0, accrual, m - V, kZeroCurvePointSwap));
        previous = m;
    }
    if (N < P || P < 1)
        throw CProgramFlowError("Error - the swap grid is shorter than one year", kSource);

    if (!oneYearFound)
        oneYearRate = ImplyOneYearSwapRate(V, S, P, depositPoints, grid, frequency, dayBasis);
    grid[static_cast<std::size_t>(P - 1)].rate = oneYearRate;

    const CZeroCurvePoints inputs = MakeSwapInputPoints(V, sortedSwapRows, convention);
    m_Interpolation->SetPoints(inputs);
    for (int32_t i = P; i < N; ++i)
        grid[static_cast<std::size_t>(i)].rate =
            m_Interpolation->InterpolateRate(grid[static_cast<std::size_t>(i)].days);
    return grid;
}

double CZeroCurveFactory::ImplyOneYearSwapRate(int32_t /*valueDate*/, int32_t spotDate,
                                               int32_t periodsPerYear,
                                               const CZeroCurvePoints& depositPoints,
                                               const CZeroCurvePoints& grid,
                                               const IPeriodFrequency& frequency,
                                               const IDaysBasis& dayBasis) const
{
    m_Interpolation->SetPoints(depositPoints);
    // Each period is weighted from its own start: from the spot date for the first,
    // from the previous grid date after that, so the weights do not accumulate.
    double annuity = 0.0;
    double lastDf = 1.0;
    int32_t start = spotDate;
    for (int32_t i = 0; i < periodsPerYear; ++i)
    {
        const ZeroCurvePoint& g = grid[static_cast<std::size_t>(i)];
        lastDf = m_Interpolation->InterpolateDiscountFactor(g.days);
        const double weight = dayBasis.DaysInPeriod(Date(start), Date(g.maturity), frequency) /
                              dayBasis.CouponDaysInYear(Date(start), Date(g.maturity), frequency);
        annuity += weight * lastDf;
        start = g.maturity;
    }
    return (1.0 - lastDf) / annuity;
}

void CZeroCurveFactory::FillFirstYearPoints(int32_t /*spotDate*/, int32_t periodsPerYear,
                                            const CZeroCurvePoints& depositPoints,
                                            const CZeroCurvePoints& grid,
                                            CZeroCurvePoints& output) const
{
    if (periodsPerYear < 2)
        return;
    m_Interpolation->SetPoints(depositPoints);
    for (int32_t i = 0; i + 1 < periodsPerYear; ++i)
    {
        const ZeroCurvePoint& g = grid[static_cast<std::size_t>(i)];
        output[static_cast<std::size_t>(i)] =
            MakePoint(g.maturity, m_Interpolation->InterpolateRate(g.days),
                      DiscountFactorAsRead(*m_Interpolation, g.days), g.years, g.days, kZeroCurvePointSwap);
    }
}

CZeroCurvePoints CZeroCurveFactory::MergeCashAndSwapPoints(int32_t valueDate, int32_t spotDate,
                                                           const CZeroCurvePoints& depositPoints,
                                                           const CZeroCurvePoints& output,
                                                           int32_t periodsPerYear, bool oneYearFound) const
{
    // A factor the bootstrap read from the deposits past their last maturity (their last
    // rate held flat) is kept as a point: without it the finished curve would read that
    // date between the last deposit and the first swap point instead, and the swaps would
    // not price back to their rates on it. Within the deposits the curve reads what the
    // bootstrap read, and those points are dropped.
    const int32_t lastDeposit = depositPoints.empty() ? valueDate : depositPoints.back().maturity;
    CZeroCurvePoints merged(depositPoints);
    if (spotDate > lastDeposit && !depositPoints.empty())
    {
        m_Interpolation->SetPoints(depositPoints);
        const double days = spotDate - valueDate;
        merged.push_back(MakePoint(spotDate, m_Interpolation->InterpolateRate(days),
                                   DiscountFactorAsRead(*m_Interpolation, days), days / kDaysInYear,
                                   spotDate - valueDate, kZeroCurvePointDeposit));
    }
    const std::size_t oneYearPoint = static_cast<std::size_t>(periodsPerYear - 1);
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        const bool kept = i < oneYearPoint ? output[i].maturity > lastDeposit : i > oneYearPoint || oneYearFound;
        if (kept)
            merged.push_back(output[i]);
    }
    return merged;
}

}  // namespace belmund
