#include "tovic/ZeroCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

#include <boost/make_shared.hpp>

#include "RateMath.h"
#include "tovic/MessageText.h"
#include "tovic/TamberError.h"

using namespace tovic_rate_math;

namespace {
const char kSource[] = "ZeroCurve";
const double kDaysInYear = 365.0;

void Fail(const std::string& message)
{
    throw CZeroCurveError(message, kSource);
}

void CheckFiniteZC(double value, const char* what)
{
    if (!std::isfinite(value))
        Fail(std::string("Error - the Zero Curve ") + what + " is not a finite number");
}

// (1 + r)^(-d/365)
double DiscountFromRate(double rate, double days)
{
    if (days == 0.0)
        return 1.0;
    if (!IsAboveRateFloor(rate, 1.0))
        Fail("Error - a Zero Curve rate of " + MessageNumber(rate) +
             " is at or below -100% and has no discount factor");
    const double df = std::pow(1.0 + rate, -days / kDaysInYear);
    if (!(df > 0.0) || !std::isfinite(df))
        Fail("Error - the Zero Curve rate " + MessageNumber(rate) + " gives no usable discount factor");
    return df;
}

// DF^(-365/d) - 1
double RateFromDiscount(double df, double days)
{
    if (!(df > 0.0) || !std::isfinite(df))
        Fail("Error - a Zero Curve discount factor must be greater than zero to give a rate");
    if (days == 0.0)
        Fail("Error - no rate can be derived from a discount factor on the base date of the Zero Curve");
    const double r = std::pow(df, -kDaysInYear / days) - 1.0;
    CheckFiniteZC(r, "rate derived from a discount factor");
    return r;
}

boost::shared_ptr<IInterpolationMethod> Checked(const boost::shared_ptr<IInterpolationMethod>& m)
{
    if (!m)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    return m;
}

bool IsPlainLinear(const IInterpolationMethod& m)
{
    // Exactly the library's linear method; a class derived from it may answer otherwise.
    return typeid(m) == typeid(CLinearInterpolation);
}

// std::lower_bound without the unpredictable branch: the first index whose day is not
// below x (n when none), x not NaN. The rows are never empty here.
inline size_t LowerBound(const std::vector<double>& xs, double x)
{
    const double* base = xs.data();
    size_t len = xs.size();
    while (len > 1)
    {
        const size_t half = len / 2;
        base = base[half - 1] < x ? base + half : base;
        len -= half;
    }
    return static_cast<size_t>(base - xs.data()) + (*base < x ? 1 : 0);
}

}  // namespace

void CheckZeroCurveRate(double rate)
{
    if (!IsAboveRateFloor(rate, 1.0))
        Fail("Error - a Zero Curve rate must be greater than -100%");
}

void CheckZeroCurveShiftedRate(double rate)
{
    if (!IsAboveRateFloor(rate, 1.0))
        Fail("Error - the shift takes a Zero Curve rate to or below -100%");
}

CZeroCurveRow::CZeroCurveRow(int32_t dayIndex, double rate, double discountFactor)
    : m_dayIndex(dayIndex), m_rate(rate), m_discountFactor(discountFactor), m_hasRate(true),
      m_hasDiscountFactor(true)
{
}

CZeroCurveRow::CZeroCurveRow(int32_t dayIndex, double value, bool isRate)
    : m_dayIndex(dayIndex), m_rate(isRate ? value : 0.0), m_discountFactor(isRate ? 0.0 : value),
      m_hasRate(isRate), m_hasDiscountFactor(!isRate)
{
}

CZeroCurve::CZeroCurve(const CTamberDate& baseDate)
    : CZeroCurve(baseDate, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation))
{
}

CZeroCurve::CZeroCurve(const CTamberDate& baseDate,
                       const boost::shared_ptr<IInterpolationMethod>& interpolation)
    : m_baseDate(baseDate), m_shift(0.0), m_interpolation(Checked(interpolation)),
      m_linear(IsPlainLinear(*m_interpolation)),
      m_baseWhole(baseDate.GetWholeSerial()),  // refuses a base date outside the calendar
      m_interpolateDiscountFactors(false), m_discountMemo(), m_memoEpoch(1), m_lazyFactors(false)
{
}

CZeroCurve::CZeroCurve(const CZeroCurve& source, TInputOnly)
    : m_baseDate(source.m_baseDate), m_input(source.m_input), m_x(source.m_x), m_shift(source.m_shift),
      m_interpolation(source.m_interpolation), m_start(source.m_start), m_end(source.m_end),
      m_linear(source.m_linear), m_baseWhole(source.m_baseWhole),
      m_interpolateDiscountFactors(source.m_interpolateDiscountFactors), m_discountMemo(), m_memoEpoch(1), m_lazyFactors(false)
{
}

// The shifted rows are worked out once from the rows as added: the source's shifted
// rows and remembered factors would only be overwritten.
CZeroCurve::CZeroCurve(const CZeroCurve& source, double basisPoints) : CZeroCurve(source, TInputOnly())
{
    if (!std::isfinite(basisPoints))
        throw CInvalidParameterError("Error - the shift is not a finite number", kSource);
    m_shift += basisPoints;
    Reprice();
}

CZeroCurve::CZeroCurve(const boost::shared_ptr<CZeroCurve>& source, double basisPoints)
    : CZeroCurve((source ? *source : throw CInvalidParameterError(STR_NullPointer, kSource)),
                 basisPoints)
{
}

void CZeroCurve::Add(const CZeroCurveRow& row)
{
    CZeroCurveRow r = row;
    if (!m_input.empty() && !(r.m_dayIndex > m_input.back().m_dayIndex))
        Fail("Error - the dates of the Zero Curve must be in increasing order, without repeats");
    const double d = static_cast<double>(r.m_dayIndex);
    if (r.m_hasRate)
    {
        CheckFiniteZC(r.m_rate, "rate");
        CheckZeroCurveRate(r.m_rate);
    }
    if (r.m_hasDiscountFactor)
    {
        CheckFiniteZC(r.m_discountFactor, "discount factor");
        if (!(r.m_discountFactor > 0.0))
            Fail("Error - a Zero Curve discount factor must be greater than zero");
    }
    if (!r.m_hasRate && !r.m_hasDiscountFactor)
        Fail("Error - a Zero Curve entry needs a rate or a discount factor");
    if (!r.m_hasRate)
        r.m_rate = RateFromDiscount(r.m_discountFactor, d);
    if (!r.m_hasDiscountFactor)
        r.m_discountFactor = DiscountFromRate(r.m_rate, d);

    // Only now, with the row checked, does the curve change.
    CZeroCurveRow shifted = r;
    if (m_shift != 0.0)
    {
        const double rs = r.m_rate + m_shift * 0.0001;
        CheckZeroCurveShiftedRate(rs);
        shifted.m_rate = rs;
        shifted.m_discountFactor = ShiftedFactor(r, rs);
    }
    // A shifted curve whose factors are left to their readers has them all from here on.
    FillFactors();
    m_input.push_back(r);
    m_rows.push_back(shifted);
    m_x.push_back(d);
    m_rates.push_back(shifted.m_rate);
    m_dfs.push_back(shifted.m_discountFactor);
    ForgetDiscountFactors();
}

void CZeroCurve::Add(CZeroCurveRow* row)
{
    std::unique_ptr<CZeroCurveRow> owned(row);
    if (!owned)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    Add(*owned);
}

void CZeroCurve::Add(const boost::shared_ptr<CZeroCurveRow>& row)
{
    if (!row)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    Add(*row);
}

void CZeroCurve::Reprice()
{
    // Built aside and swapped in, so a shift that fails leaves the curve as it was.
    std::vector<CZeroCurveRow> rows = m_input;
    std::vector<double> rates(rows.size()), dfs;
    const double s = m_shift * 0.0001;
    // A moved factor is read only at its row's own day unless factors are interpolated,
    // so each is worked out by its reader; unless it might not be finite, which the
    // shift refuses now.
    bool lazy = m_shift != 0.0 && !m_interpolateDiscountFactors;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (m_shift != 0.0)
        {
            const double rs = m_input[i].m_rate + s;
            CheckZeroCurveShiftedRate(rs);
            rows[i].m_rate = rs;
            lazy = lazy && ShiftedFactorIsFinite(m_input[i], rs);
        }
        rates[i] = rows[i].m_rate;
    }
    if (!lazy)
    {
        dfs.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (m_shift != 0.0)
            {
                rows[i].m_discountFactor = ShiftedFactor(m_input[i], rates[i]);
                CheckFiniteZC(rows[i].m_discountFactor, "shifted discount factor");
            }
            dfs[i] = rows[i].m_discountFactor;
        }
    }
    m_rows.swap(rows);
    m_rates.swap(rates);
    m_dfs.swap(dfs);
    m_lazyFactors = lazy;
    ForgetDiscountFactors();
}

double CZeroCurve::ShiftedFactor(const CZeroCurveRow& input, double shiftedRate)
{
    return input.m_discountFactor *
           std::pow((1.0 + input.m_rate) / (1.0 + shiftedRate), input.m_dayIndex / kDaysInYear);
}

// True when the moved factor is finite for certain, without the power: with the ratio
// of the growths within [1/2, 2], over fewer than 800 years, a factor below 2^100 moves
// to below 2^900.
bool CZeroCurve::ShiftedFactorIsFinite(const CZeroCurveRow& input, double shiftedRate)
{
    const double ratio = (1.0 + input.m_rate) / (1.0 + shiftedRate);
    const double years = input.m_dayIndex / kDaysInYear;
    return ratio >= 0.5 && ratio <= 2.0 && years > -800.0 && years < 800.0 && input.m_discountFactor < 0x1p100;
}

void CZeroCurve::FillFactors()
{
    if (!m_lazyFactors)
        return;
    m_dfs.resize(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_dfs[i] = m_rows[i].m_discountFactor = ShiftedFactor(m_input[i], m_rates[i]);
    m_lazyFactors = false;
}

double CZeroCurve::RowFactor(size_t i) const
{
    return m_lazyFactors ? ShiftedFactor(m_input[i], m_rates[i]) : m_dfs[i];
}

CZeroCurveRow CZeroCurve::Row(size_t i) const
{
    CZeroCurveRow row = m_rows[i];
    if (m_lazyFactors)
        row.m_discountFactor = ShiftedFactor(m_input[i], m_rates[i]);
    return row;
}

void CZeroCurve::SetInterpolateDiscountFactors(bool value)
{
    if (value != m_interpolateDiscountFactors)
        ForgetDiscountFactors();
    if (value)
        FillFactors();  // every factor is read between the rows
    m_interpolateDiscountFactors = value;
}

void CZeroCurve::ForgetDiscountFactors()
{
    if (++m_memoEpoch < (1u << 30))
        return;
    // Once in a billion changes the epochs start again from an empty memo.
    for (TDiscountMemo& slot : m_discountMemo)
        slot.Tag = 0;
    m_memoEpoch = 1;
}

inline double CZeroCurve::MemoDiscountFactor(int32_t dayIndex) const
{
    // Fibonacci hashing spreads the evenly spaced days of a schedule over the slots.
    const size_t slot = (static_cast<uint32_t>(dayIndex) * 2654435769u) >> 23;
    static_assert(kDiscountMemoSize == 512, "the hash keeps the top 9 bits");
    const TDiscountMemo& memo = m_discountMemo[slot];
    if (memo.Tag == m_memoEpoch && memo.Day == dayIndex)
        return memo.Value;
    return RememberDiscountFactor(dayIndex, slot);
}

// A day not remembered: worked out and put in its slot (a failure is not remembered).
double CZeroCurve::RememberDiscountFactor(int32_t dayIndex, size_t slot) const
{
    const double df = Evaluate(dayIndex, false);
    TDiscountMemo& memo = m_discountMemo[slot];
    memo.Day = dayIndex;
    memo.Tag = m_memoEpoch;
    memo.Value = df;
    return df;
}

int32_t CZeroCurve::DayIndex(const CTamberDate& date) const
{
    return date.GetWholeSerial() - m_baseWhole;
}

double CZeroCurve::Evaluate(int32_t dayIndex, bool wantRate) const
{
    if (m_rows.empty())
        Fail("Error - the Zero Curve holds no entries");
    const double x = static_cast<double>(dayIndex);
    // One search serves the row match, the range test and the interpolation segment.
    const size_t n = m_x.size();
    const size_t i = LowerBound(m_x, x);
    if (i != n && m_x[i] == x)
        return wantRate ? m_rates[i] : RowFactor(i);
    if (!wantRate && dayIndex == 0)
        return 1.0;  // nothing to discount over

    if (i == 0 || i == n)
    {
        const bool before = i == 0;
        const boost::shared_ptr<IInterpolationMethod>& method = before ? m_start : m_end;
        if (!method)
            Fail(before ? "Error - the date lies before the first date of the Zero Curve"
                        : "Error - the date lies after the last date of the Zero Curve");
        // Outside the rows the rate is extrapolated, whatever the switch says.
        const double r = method->Interpolate(m_x, m_rates, x);
        CheckFiniteZC(r, "extrapolated rate");
        return wantRate ? r : DiscountFromRate(r, x);
    }

    // Strictly inside the rows: m_x[i - 1] < x < m_x[i].
    if (m_interpolateDiscountFactors && dayIndex != 0)
    {
        const double df = m_linear ? CLinearInterpolation::InSegment(m_x, m_dfs, i, x)
                                   : m_interpolation->Interpolate(m_x, m_dfs, x);
        if (!(df > 0.0) || !std::isfinite(df))
            Fail("Error - the interpolated Zero Curve discount factor is not greater than zero");
        return wantRate ? RateFromDiscount(df, x) : df;
    }
    const double r = m_linear ? CLinearInterpolation::InSegment(m_x, m_rates, i, x)
                              : m_interpolation->Interpolate(m_x, m_rates, x);
    CheckFiniteZC(r, "interpolated rate");
    return wantRate ? r : DiscountFromRate(r, x);
}

double CZeroCurve::RateAtDay(int32_t dayIndex) const
{
    return Evaluate(dayIndex, true);
}

double CZeroCurve::DiscountFactorAtDay(int32_t dayIndex) const
{
    return MemoDiscountFactor(dayIndex);
}

double CZeroCurve::Rate(const CTamberDate& date) const
{
    return Evaluate(DayIndex(date), true);
}

double CZeroCurve::Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                        const boost::shared_ptr<IDaysBasis>& basis) const
{
    if (!frequency || !basis)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    const int32_t d = DayIndex(date);
    const double r = Evaluate(d, true);
    const CTamberDate day(static_cast<double>(date.GetWholeSerial()));
    const CTamberDate base(static_cast<double>(m_baseWhole));
    if (d != 0 && YearFraction(*basis, base, day) != 0.0)
        return ConvertRate(r, AnnualCompounding(), d / kDaysInYear, *frequency, *basis, base, day,
                           kSource);
    // No period to measure over: restate the annual actual/365 rate over a reference year.
    const CAnnualFrequency annual;
    return ConvertRate(r, annual, *Actual365Basis(), *frequency, *basis, base, base, kSource);
}

double CZeroCurve::DiscountFactor(const CTamberDate& date) const
{
    return MemoDiscountFactor(DayIndex(date));
}

double CZeroCurve::DiscountFactor(const CTamberDate& from, const CTamberDate& to) const
{
    const int32_t a = DayIndex(from), b = DayIndex(to);
    if (a == b)
        return 1.0;
    return MemoDiscountFactor(b) / MemoDiscountFactor(a);
}

boost::shared_ptr<IRate> CZeroCurve::Shift(double basisPoints) const
{
    return boost::make_shared<CZeroCurve>(*this, basisPoints);
}

void CZeroCurve::ShiftCurve(double basisPoints)
{
    if (!std::isfinite(basisPoints))
        throw CInvalidParameterError("Error - the shift is not a finite number", kSource);
    const double before = m_shift;
    m_shift += basisPoints;
    try
    {
        Reprice();
    }
    catch (...)
    {
        m_shift = before;
        throw;
    }
}

CZeroCurveRow CZeroCurve::GetRow(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size())
        throw CInvalidIndexError(kSource);
    return Row(static_cast<size_t>(index));
}

CZeroCurveRow CZeroCurve::First() const
{
    if (m_rows.empty())
        Fail("Error - the Zero Curve holds no entries");
    return Row(0);
}

CZeroCurveRow CZeroCurve::Last() const
{
    if (m_rows.empty())
        Fail("Error - the Zero Curve holds no entries");
    return Row(m_rows.size() - 1);
}

CZeroCurveRow CZeroCurve::Next(const CTamberDate& date) const
{
    const double x = static_cast<double>(DayIndex(date));
    const auto it = std::upper_bound(m_x.begin(), m_x.end(), x);
    if (it == m_x.end())
        Fail("Error - no Zero Curve entry lies after " + date.ToText());
    return Row(static_cast<size_t>(it - m_x.begin()));
}

void CZeroCurve::SetInterpolation(const boost::shared_ptr<IInterpolationMethod>& method)
{
    m_interpolation = Checked(method);
    m_linear = IsPlainLinear(*m_interpolation);
    ForgetDiscountFactors();
}

void CZeroCurve::SetStartExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method)
{
    m_start = Checked(method);
    ForgetDiscountFactors();
}

void CZeroCurve::SetEndExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method)
{
    m_end = Checked(method);
    ForgetDiscountFactors();
}
