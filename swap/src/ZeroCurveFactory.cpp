#include "ZeroCurveFactory.h"

#include <framework/ScheduleDates.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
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
const char* const kBadCurve =
    "Error - the input rates do not give a zero curve: a discount factor is not a positive number";

// A row's date cut to its whole day; dates outside the supported range are refused.
int32_t WholeDay(double serial)
{
    return CTamberDate(serial).GetWholeSerial();
}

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

void CheckPoints(const CZeroCurvePoints& points)
{
    for (const ZeroCurvePoint& p : points)
        if (!IsUsablePoint(p))
            throw CInvalidParameterError(kBadCurve, kSource);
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

    double dfSpot = 1.0;
    if (spotDate > valueDate)
    {
        interpolation.SetPoints(depositPoints);
        dfSpot = interpolation.InterpolateDiscountFactor(static_cast<double>(spotDate - valueDate));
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
        output[i] = MakePoint(g.maturity, std::pow(df, -365.0 / g.days) - 1.0, df, g.years, g.days,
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

    const CZeroCurvePoints deposits = ConvertCashRates(V, Y, cashRows, convention);

    const CSwapRateInputVector swaps = SortedByMaturity(swapRows);

    bool oneYearFound = false;
    double oneYearRate = 0.0;
    for (const auto& row : swaps)
    {
        if (WholeDay(row->GetMaturityDate()) >= Y - 1)
        {
            oneYearFound = true;
            oneYearRate = row->GetRate();
            break;
        }
    }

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

    // A degenerate input (a par rate that drives a discount factor to zero or below,
    // a deposit rate below -100%) must fail rather than hand back a meaningless figure.
    CheckPoints(deposits);
    CheckPoints(output);

    return MergeCashAndSwapPoints(deposits, output, P, oneYearFound);
}

CZeroCurvePoints CZeroCurveFactory::ConvertCashRates(int32_t valueDate, int32_t oneYearDate,
                                                     const CCashRateInputVector& cashRows,
                                                     const IBusinessDayConvention& convention) const
{
    const int32_t V = valueDate;
    const int32_t S2 = AddBusinessDays(V, 2, convention);
    const CCashRateInputVector rows = SortedByMaturity(cashRows);

    CZeroCurvePoints points;
    int32_t s1 = 0;
    int32_t s2 = 0;
    double g = 1.0;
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
        // The rate restated on an actual/365 footing, then compounded annually.
        const double r365 = row->GetRate() * (365.0 / basis->BasisDaysInYear(Date(s), Date(m))) *
                            (basisDays / actual);
        const double t = actual / 365.0;
        const double z = std::pow(1.0 + t * r365, 1.0 / t) - 1.0;

        if (points.empty())
        {
            s1 = s;
            g = std::pow(1.0 + z, actual / 365.0);
        }
        if (points.size() < 2)
            s2 = s;
        points.push_back(MakePoint(m, z, 0.0, (m - V) / 365.0, actual, kZeroCurvePointDeposit));
    }

    if (points.empty())
        return points;
    points[0].discountFactor = std::pow(1.0 + points[0].rate, -points[0].years);
    if (points.size() < 2)
        return points;  // a lone deposit keeps its own length as days

    std::size_t k = 1;
    if (s1 < S2 && s2 < S2)
    {
        // Overnight and tomorrow-next: the second is chained onto the first.
        ZeroCurvePoint& p1 = points[1];
        g = g * std::pow(1.0 + p1.rate, p1.days / 365.0);
        p1.rate = std::pow(g, 1.0 / p1.years) - 1.0;
        p1.discountFactor = std::pow(1.0 + p1.rate, -p1.years);
        k = 2;
    }
    else if (s1 == V)
    {
        const ZeroCurvePoint& p0 = points[0];
        g = g * std::pow(1.0 + p0.rate, (s2 - p0.maturity) / 365.0);
    }
    else if (points[0].maturity != S2)
    {
        g = std::pow(1.0 + points[0].rate, (s1 - V) / 365.0);
    }

    for (std::size_t i = 0; i < k; ++i)
        points[i].days = points[i].maturity - V;
    for (std::size_t i = k; i < points.size(); ++i)
    {
        ZeroCurvePoint& p = points[i];
        const double growth = std::pow(1.0 + p.rate, p.days / 365.0) * g;
        p.rate = std::pow(growth, 1.0 / p.years) - 1.0;
        p.discountFactor = std::pow(1.0 + p.rate, -p.years);
        p.days = p.maturity - V;
    }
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
        const double rate = m_Interpolation->InterpolateRate(g.days);
        const double df = g.days == 0 ? 1.0 : std::pow(1.0 + rate, -g.days / 365.0);
        output[static_cast<std::size_t>(i)] =
            MakePoint(g.maturity, rate, df, g.years, g.days, kZeroCurvePointSwap);
    }
}

CZeroCurvePoints CZeroCurveFactory::MergeCashAndSwapPoints(const CZeroCurvePoints& depositPoints,
                                                           const CZeroCurvePoints& output,
                                                           int32_t periodsPerYear, bool oneYearFound)
{
    const std::size_t drop =
        std::min(output.size(), static_cast<std::size_t>(oneYearFound ? periodsPerYear - 1 : periodsPerYear));
    CZeroCurvePoints merged(depositPoints);
    merged.insert(merged.end(), output.begin() + static_cast<std::ptrdiff_t>(drop), output.end());
    return merged;
}

}  // namespace belmund
